# quellor_read_window_title(<res/Texts.h> <out-var>)
# The program's window title (kWindowTitle of Texts.h), which the Windows
# resources and the installer also name the product by.
function(quellor_read_window_title texts_file out)
  file(READ "${texts_file}" texts)
  if(NOT texts MATCHES "kWindowTitle\\[\\] = \"([^\"\\\\]+)\";")
    message(FATAL_ERROR "${texts_file}: no kWindowTitle of plain text")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
