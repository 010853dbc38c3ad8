# Writes a C++ source file that holds a text file as a string:
#   cmake -DIN=file.txt -DOUT=file.cpp -DNAME=identifier -DNAMESPACE=ns -P embed_text.cmake
# The build runs it on the tables of contents, so that a person edits a text
# file and the programs carry it without reading any file at run time.
file(READ "${IN}" text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the closing mark )embedded\" of the raw string")
endif()
file(WRITE "${OUT}.new"
  "// Made by the build from ${NAME}'s text file: edit that file, not this one.\n"
  "#include <string_view>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME} = R\"embedded(${text})embedded\";\n\n"
  "}  // namespace ${NAMESPACE}\n")
# Only a changed text touches the source, so an unchanged one rebuilds nothing.
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
