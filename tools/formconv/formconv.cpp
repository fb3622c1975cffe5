// Build-time converter between text form files and binary form streams (see FormConv.hpp).
#include "FormConv.hpp"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const int code = RunFormConv(std::vector<std::string>(argv + 1, argv + argc), error);
    std::cerr << error;
    return code;
}
