# Makes the demo folder's mailbox with mbxtool: mail waiting for the user
# DEMO, and a vq-misc.cfg naming the folder and that user, so that mailcheck
# and boxclear can be tried there. The mailbox is never replaced once it
# exists; the settings are rewritten when they name another folder.
#   cmake -DMBXTOOL=path/to/mbxtool -DTARGET=demo/folder -P demo_mailbox.cmake
set(MAILBOX ${TARGET}/mail.mbx)

function(mbxtool)
  execute_process(COMMAND ${MBXTOOL} ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    # A mailbox only half filled goes again, so the next build makes it anew.
    file(REMOVE ${MAILBOX} ${MAILBOX}-journal)
    message(FATAL_ERROR "mbxtool ${ARGV0} failed: ${error}")
  endif()
endfunction()

if(NOT EXISTS ${MAILBOX})
  mbxtool(create ${MAILBOX})
  mbxtool(add ${MAILBOX} [[mailsys("Demo mail system","DEMO","mail.mbx",1,2,2,["DEMO","ANNA"])]]
          "MailSystem=DEMO")
  mbxtool(add ${MAILBOX} [[mailuser("DEMO","Demo","User","Demo User","","","",1,"mail.mbx")]]
          "User ID=DEMO" "Surname=User")
  mbxtool(add ${MAILBOX} [[mailuser("ANNA","Anna","Berg","Anna Berg","","","",1,"mail.mbx")]]
          "User ID=ANNA" "Surname=Berg")
  mbxtool(add ${MAILBOX} [[mailitem("M0001","ANNA","DEMO","Welcome","M0001.TXT","")]]
          "From ID=ANNA" "To ID=DEMO" "MailName=M0001")
  mbxtool(add ${MAILBOX} [[mailitem("M0002","DEMO","ANNA","Re: Welcome","M0002.TXT","")]]
          "From ID=DEMO" "To ID=ANNA" "MailName=M0002")
endif()

# One record a line, CR LF line ends; the second record is carried but
# unused. In a text, a backslash and a double quote take a backslash. The
# file is written anew when it is missing or names another folder (the demo
# folder was moved, or the build folder with it); a file naming this folder
# is kept as it stands.
string(REPLACE "\\" "\\\\" dir "${TARGET}")
string(REPLACE "\"" "\\\"" dir "${dir}")
set(settings_line "miscell_vars(1,78,1,\"${dir}\",")
set(settings_here FALSE)
if(EXISTS ${TARGET}/vq-misc.cfg)
  file(READ ${TARGET}/vq-misc.cfg settings)
  string(FIND "${settings}" "${settings_line}" at)
  if(NOT at EQUAL -1)
    set(settings_here TRUE)
  endif()
endif()
if(NOT settings_here)
  file(WRITE ${TARGET}/vq-misc.cfg
       "${settings_line}\"DEMO\",\"\")\r\n"
       "miscell_vars(2,78,1,\"5\",\"75\",\"3\")\r\n")
endif()
