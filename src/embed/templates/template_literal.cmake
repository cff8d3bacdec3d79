# cmake -DINPUT=<template> -DOUTPUT=<file.inc> -P template_literal.cmake
#
# Writes the text of INPUT, with LF line ends, as C++ raw string literals
# that joined give it back: an initializer that cquote-embed includes. Each
# literal holds at most 4,000 characters, well within MSVC's 16,380, so the
# program compiles with every compiler. Run by the build, so that a cross
# build needs no program of its own to run.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
if(text MATCHES "\\)template\"")
  message(FATAL_ERROR "${INPUT} holds the literals' delimiter )template\"")
endif()
string(LENGTH "${text}" length)
set(content "")
set(start 0)
while(start LESS length)
  string(SUBSTRING "${text}" ${start} 4000 piece)
  string(APPEND content "R\"template(${piece})template\"\n")
  math(EXPR start "${start} + 4000")
endwhile()
if(content STREQUAL "")
  set(content "\"\"\n")
endif()
# Written only when changed, so that the program is not compiled again.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
