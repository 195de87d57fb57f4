#include "platform/WinApp.h"

int main(int argc, char** argv) { return quellor::AfxWinMain(argc, argv); }
