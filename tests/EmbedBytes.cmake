# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=Function -P EmbedBytes.cmake
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT}\n#include <cstdint>\n#include <vector>\n"
  "namespace testdata {\nconst std::vector<std::uint8_t>& ${NAME}() {\n"
  "    static const std::vector<std::uint8_t> bytes = {${bytes}};\n    return bytes;\n}\n}\n")
