/*
 * Writes the published survey out as one CSV text and one JSON text. Both walk the months in the
 * order the survey holds them and the categories in the order Categories() gives, so they list the
 * same rows in the same order. CSV is flat, one line per row, while JSON nests the rows under
 * month and category and also carries totals and changes.
 */
#include "site/survey/SurveyData.h"

#include <cstdio>

#include "site/CsvText.h"
#include "site/survey/HtmlText.h"

namespace quellor::survey {
namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xE6 is negative and would pass the test for
    // control characters below; as unsigned it is 230 and is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Control characters, and "<" so that no text can close a script
        // element the JSON might be pasted into.
        if (byte < 0x20 || c == '<') {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string SurveyCsv(const PublishedSurvey& survey) {
  std::string out = "month,category,item,machines,share\r\n";
  for (const PublishedMonth& month : survey.months) {
    for (const CategoryInfo& info : Categories()) {
      for (const PublishedRow& row : month[info.category]) {
        out += month.month;
        out += ',';
        out += info.key;
        out += ',';
        // Only the item goes through the CSV helper; month, key and numbers are written bare and
        // so must hold no comma, quote or line break.
        site::AppendCsvField(out, row.item);
        out += ',';
        out += std::to_string(row.machines);
        out += ',';
        out += HundredthsText(row.shareHundredths);
        out += "\r\n";
      }
    }
  }
  return out;
}

std::string SurveyJson(const PublishedSurvey& survey) {
  std::string out = "{\"sample\":\"提交了配置报告的玩家\",\"threshold\":";
  out += std::to_string(kPublishThreshold);
  out += ",\"categories\":[";
  for (const CategoryInfo& info : Categories()) {
    // The comma is left out for kOs, so the output is valid only while Categories() lists kOs
    // first; the loop over a month's categories below relies on the same.
    if (info.category != Category::kOs) out += ',';
    out += "{\"key\":";
    AppendJsonString(out, info.key);
    out += ",\"name\":";
    AppendJsonString(out, info.name);
    out += '}';
  }
  out += "],\"months\":[";
  for (std::size_t m = 0; m < survey.months.size(); ++m) {
    const PublishedMonth& month = survey.months[m];
    if (m > 0) out += ',';
    out += "\n{\"month\":";
    AppendJsonString(out, month.month);
    out += ",\"machines\":" + std::to_string(month.machines);
    out += ",\"submissions\":" + std::to_string(month.submissions);
    out += ",\"categories\":{";
    for (const CategoryInfo& info : Categories()) {
      if (info.category != Category::kOs) out += ',';
      AppendJsonString(out, info.key);
      out += ":[";
      const std::vector<PublishedRow>& rows = month[info.category];
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const PublishedRow& row = rows[r];
        if (r > 0) out += ',';
        out += "{\"item\":";
        AppendJsonString(out, row.item);
        out += ",\"machines\":" + std::to_string(row.machines);
        out += ",\"share\":" + HundredthsText(row.shareHundredths);
        // An absent change is written as null, which keeps it apart from 0, a share that stayed
        // the same.
        out += ",\"change\":" + (row.changeHundredths ? HundredthsText(*row.changeHundredths) : std::string("null"));
        if (info.category == Category::kGpuModel) {
          out += row.apart ? ",\"apart\":true,\"captions\":[" : ",\"apart\":false,\"captions\":[";
          for (std::size_t c = 0; c < row.captions.size(); ++c) {
            if (c > 0) out += ',';
            out += "{\"caption\":";
            AppendJsonString(out, row.captions[c].first);
            out += ",\"machines\":" + std::to_string(row.captions[c].second) + "}";
          }
          out += ']';
        }
        out += '}';
      }
      out += ']';
    }
    out += "}}";
  }
  out += "]}\n";
  return out;
}

}  // namespace quellor::survey
