# A login hook: each user is told at login whether mail waits.
# Copy it to /etc/profile.d/mailcheck.sh and write the site's settings to
# /etc/textforms/vq-misc.cfg (a user's own go to ~/.config/textforms/).
# /etc/profile reads it for login shells; it checks only in an interactive
# shell whose input and output are a terminal, so scp, rsync, cron and
# scripts never wait for it. The installed copy calls the check by the name
# it was installed under (the Debian package's lan-mailcheck; `make install`
# names it mailcheck unless told otherwise).
case $- in
  *i*)
    if [ -t 0 ] && [ -t 1 ] && command -v lan-mailcheck >/dev/null 2>&1; then
      lan-mailcheck
    fi
    ;;
esac
