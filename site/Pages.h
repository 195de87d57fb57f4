#pragma once

namespace quellor::site {

// The site's two pages: self-contained HTML in the site's language, nothing
// fetched from anywhere else (a Content-Security-Policy of 'none' holds it to
// that).
inline constexpr char kSuccessPage[] = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>提交成功 - Quellor</title>
<style>body{font-family:sans-serif;margin:3em auto;max-width:32em;padding:0 1em;line-height:1.6}</style></head>
<body><h1>提交成功</h1><p>感谢您提交电脑配置。我们已收到您的报告，它将帮助我们让 Quellor 在更多电脑上流畅运行。</p></body></html>
)html";

inline constexpr char kHomePage[] = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Quellor</title>
<style>body{font-family:sans-serif;margin:3em auto;max-width:32em;padding:0 1em;line-height:1.6}</style></head>
<body><h1>Quellor</h1><p>这里接收 Quellor-电脑配置检测器 提交的电脑配置报告。</p></body></html>
)html";

}  // namespace quellor::site
