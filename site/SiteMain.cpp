// quellor-site: the receiving side of Quellor-电脑配置检测器.

#include <iostream>
#include <string>
#include <vector>

#include "site/SiteCommand.h"

int main(int argc, char** argv) {
  // The allocator is jemalloc (site/CMakeLists.txt), which gives freed
  // memory back to the system in the background, seconds later, not after
  // each batch.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quellor::site::RunSiteCommand(arguments, quellor::ProcessEnvironment, std::cout, std::cerr);
}
