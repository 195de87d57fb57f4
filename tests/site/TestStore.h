#pragma once

// A store of one test's own, for the tests that run on both stores: a new
// SQLite file in a folder of its own (removed afterwards), or a new schema
// on the PostgreSQL cluster the test command starts (its URI in
// QUELLOR_TEST_POSTGRES_URI).

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace quellor::tests {

struct TestStore {
  std::string uri;      // empty when skipped or failed
  std::string skipped;  // why the store is not there to test
  std::string failure;  // why it could not be made
  std::filesystem::path folder;

  TestStore() = default;
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;
  ~TestStore() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  // kind: "sqlite" or anything else for PostgreSQL; name: what the folder or
  // schema is called after.
  void Make(const std::string& kind, const std::string& name) {
    const std::string unique = std::to_string(getpid()) + "_" + std::to_string(std::random_device{}());
    if (kind == "sqlite") {
      folder = std::filesystem::temp_directory_path() / ("quellor-" + name + "-" + unique);
      std::filesystem::create_directories(folder);
      uri = "sqlite:" + (folder / "site.db").string();
      return;
    }
    const char* cluster = std::getenv("QUELLOR_TEST_POSTGRES_URI");
    if (cluster == nullptr) {
      skipped = "QUELLOR_TEST_POSTGRES_URI is not set (the test command sets it)";
      return;
    }
    const std::string schema = name + "_" + unique;
    PGconn* connection = PQconnectdb(cluster);
    if (PQstatus(connection) != CONNECTION_OK) {
      failure = PQerrorMessage(connection);
    } else {
      PQclear(PQexec(connection, ("CREATE SCHEMA " + schema).c_str()));
      uri = std::string(cluster) + "&options=-csearch_path%3D" + schema;
    }
    PQfinish(connection);
  }
};

}  // namespace quellor::tests
