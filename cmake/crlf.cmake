# Copies the text file IN to OUT with Windows (CRLF) line ends, whatever line ends IN has:
#   cmake -DIN=README.txt -DOUT=build/README.txt -P cmake/crlf.cmake
# OUT is written beside itself first and then renamed, so that a failed run leaves no half-written file.
if(NOT DEFINED IN OR NOT DEFINED OUT)
  message(FATAL_ERROR "crlf.cmake needs -DIN=file and -DOUT=file")
endif()
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
