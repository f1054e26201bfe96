# Fails unless the file DOCUMENT holds the whole text of the file EXPECTED, character for
# character: a table a page shows is then the output of the example that prints it, which CTest
# compares with EXPECTED.
cmake_minimum_required(VERSION 3.16)
file(READ "${DOCUMENT}" document)
file(READ "${EXPECTED}" expected)
string(FIND "${document}" "${expected}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "${DOCUMENT} does not hold the text of ${EXPECTED}:\n${expected}")
endif()
