/*
 * Opens the survey store that fits a URI and holds the counting steps that don't depend on the
 * database. ChangeCounts turns pending changes into a difference, while FreshCount builds totals
 * from a stream of submissions. ToRows and FromRows translate counts to and from table rows and
 * must agree on the category keys and on how a caption is packed.
 */
#include "site/survey/SurveyStore.h"

#include <algorithm>
#include <stdexcept>

#include "site/Store.h"
#include "site/survey/PostgresSurveyStore.h"
#include "site/survey/SqliteSurveyStore.h"

namespace quellor::survey {

std::unique_ptr<ISurveyStore> OpenSurveyStore(std::string_view uri) {
  // The receiver's tables first: the survey's trigger and its counts sit
  // beside them.
  site::OpenStore(uri);
  // "sqlite:" is 7 characters, so the SQLite store gets the bare path; any other URI goes on
  // whole.
  if (uri.starts_with("sqlite:")) return OpenSqliteSurveyStore(std::string(uri.substr(7)));
  return OpenPostgresSurveyStore(std::string(uri));
}

namespace store {

// The result is a difference to the kept counts, not a total. If submission 9 replaces 5 as a
// machine's latest, 9's items are added and 5's taken off. Submission totals aren't touched here.
SurveyAggregates ChangeCounts(const std::vector<PendingChange>& changes,
                              const std::unordered_map<std::int64_t, SurveyReport>& reports,
                              SurveyClassifier& classifier) {
  const SurveyReport none;
  const auto itemsOf = [&](std::int64_t id) {
    const auto found = reports.find(id);
    return classifier.Classify(found == reports.end() ? none : found->second);
  };
  SurveyAggregates counts;
  for (const PendingChange& change : changes) {
    counts.AddMachine(change.month, itemsOf(change.added));
    if (change.removed) counts.RemoveMachine(change.month, itemsOf(*change.removed));
  }
  return counts;
}

std::vector<std::int64_t> ChangeIds(const std::vector<PendingChange>& changes) {
  std::vector<std::int64_t> ids;
  for (const PendingChange& change : changes) {
    ids.push_back(change.added);
    if (change.removed) ids.push_back(*change.removed);
  }
  return ids;
}

FreshCount::FreshCount(std::vector<std::int64_t> latestIds) : m_latest(std::move(latestIds)) {
  // Add walks this list once with a cursor, which needs it ascending.
  std::sort(m_latest.begin(), m_latest.end());
}

void FreshCount::Add(std::int64_t id, const std::string& month, bool hasMachineId, const SurveyReport& report) {
  m_counts.AddSubmissions(month);
  while (m_next < m_latest.size() && m_latest[m_next] < id) ++m_next;
  // Ids must arrive ascending, as m_next never moves back. With latest ids 3 and 7, id 5 moves the
  // cursor past 3 to 7 and isn't a latest one; it adds a machine only if it has no machine id.
  const bool latest = m_next < m_latest.size() && m_latest[m_next] == id;
  if (!hasMachineId || latest) m_counts.AddMachine(month, m_classifier.Classify(report));
}

void ToRows(const SurveyAggregates& aggregates, std::vector<MonthRow>& months, std::vector<CountRow>& counts) {
  for (const auto& [month, monthCounts] : aggregates.Months()) {
    months.push_back({month, monthCounts.machines, monthCounts.submissions});
    for (const CategoryInfo& info : Categories()) {
      for (const auto& [item, machines] : monthCounts[info.category]) {
        counts.push_back({month, std::string(info.key), item, machines});
      }
    }
    for (const auto& [model, captions] : monthCounts.gpuCaptions) {
      for (const auto& [caption, machines] : captions) {
        counts.push_back({month, std::string(kCaptionCategory), model + "\n" + caption, machines});
      }
    }
  }
}

SurveyAggregates FromRows(const std::vector<MonthRow>& months, const std::vector<CountRow>& counts) {
  SurveyAggregates aggregates;
  for (const MonthRow& row : months) aggregates.SetMonth(row.month, row.machines, row.submissions);
  for (const CountRow& row : counts) {
    if (row.category == kCaptionCategory) {
      // Splits at the first line feed, so a model must not contain one, while a caption may. A row
      // without a line feed is skipped.
      const std::size_t split = row.item.find('\n');
      if (split != std::string::npos) {
        aggregates.SetCaption(row.month, row.item.substr(0, split), row.item.substr(split + 1), row.machines);
      }
    } else if (const std::optional<Category> category = CategoryOfKey(row.category)) {
      aggregates.SetItem(row.month, *category, row.item, row.machines);
    }
  }
  return aggregates;
}

}  // namespace store
}  // namespace quellor::survey
