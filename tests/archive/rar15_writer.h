// A small writer of RAR 1.5's compression (unpack version 15), for the tests:
// literals only, coded by the adaptive ranks the method keeps, with the flag
// bytes that choose them and the run mode that long runs of literals switch
// to. Whether the output is right is for another reader to say (the tests
// hold it against unar).
#pragma once

#include <string>

namespace archive_test {

std::string packRar15Literals(const std::string& data);

}  // namespace archive_test
