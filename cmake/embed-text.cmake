# Writes a C++ source that holds a file's bytes as a character array, so the
# library carries the file without reading it at run time.
# Usage: cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=ARRAY -DHEADER=header.h -P embed-text.cmake
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR length "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," characters "${bytes}")
file(WRITE ${OUTPUT}.new
    "// Generated from ${INPUT} at build time; not to be edited.\n"
    "#include \"${HEADER}\"\n\n"
    "const char ${NAME}[] = {\n    ${characters}'\\0'};\n"
    "const size_t ${NAME}_LENGTH = ${length};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
