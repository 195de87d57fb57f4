#pragma once

// Report strings as a Chinese Windows' tool writes them: GBK bytes.
namespace quellor::survey::gbk {

inline constexpr char kWindows10Pro[] = "Microsoft Windows 10 \xD7\xA8\xD2\xB5\xB0\xE6";      // 专业版
inline constexpr char kWindows7Ultimate[] = "Microsoft Windows 7 \xC6\xEC\xBD\xA2\xB0\xE6 ";  // 旗舰版
inline constexpr char kWindows11HomeChina[] =
    "Microsoft Windows 11 \xBC\xD2\xCD\xA5\xD6\xD0\xCE\xC4\xB0\xE6";                            // 家庭中文版
inline constexpr char kWindows10Ltsc[] = "Microsoft Windows 10 \xC6\xF3\xD2\xB5\xB0\xE6 LTSC";  // 企业版
inline constexpr char k64Bit[] = "64 \xCE\xBB";                                                 // 64 位
inline constexpr char k32Bit[] = "32 \xCE\xBB";                                                 // 32 位
inline constexpr char kBasicDisplay[] =
    "Microsoft \xBB\xF9\xB1\xBE\xCF\xD4\xCA\xBE\xCA\xCA\xC5\xE4\xC6\xF7";  // 基本显示适配器
inline constexpr char kStandardVga[] =
    "\xB1\xEA\xD7\xBC VGA \xCD\xBC\xD0\xCE\xCA\xCA\xC5\xE4\xC6\xF7";  // 标准 VGA 图形适配器
inline constexpr char kRemoteDisplay[] =
    "Microsoft \xD4\xB6\xB3\xCC\xCF\xD4\xCA\xBE\xCA\xCA\xC5\xE4\xC6\xF7";  // 远程显示适配器

}  // namespace quellor::survey::gbk
