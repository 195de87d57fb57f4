// quellor-detector's one application object. main() is the framework's
// (platform/AppMain.cpp): it picks the backend and runs this object's life.
#include "app/BuiltInSettings.h"
#include "app/DetectApp.h"

namespace quellor {

CDetectApp theApp(DetectAppContext{ProcessEnvironment, BuiltInSettings(), {}});

}  // namespace quellor
