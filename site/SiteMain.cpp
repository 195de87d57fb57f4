// quellor-site: the receiving side of Quellor-电脑配置检测器.

#include <iostream>
#include <string>
#include <vector>

#include "site/SiteCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quellor::site::RunSiteCommand(arguments, quellor::ProcessEnvironment, std::cout, std::cerr);
}
