// quellor-site: the receiving side of Quellor-电脑配置检测器.

#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "site/SiteCommand.h"

int main(int argc, char** argv) {
  // A server's heap rises and falls with every batch; giving memory back to
  // the system after each (glibc's default, above 128 KiB free at the top)
  // costs a system call and page faults per batch. Keep up to 64 MiB.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quellor::site::RunSiteCommand(arguments, quellor::ProcessEnvironment, std::cout, std::cerr);
}
