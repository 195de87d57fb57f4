#include "submit/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quellor {
namespace {

constexpr char kGoodRoot[] = "http://127.0.0.1:8080/";
constexpr char kGoodSecret[] = "Abcdefghij0123456789KLMNOPQRSTUV";

EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

struct ValueCase {
  std::string value;
  bool valid;
};

class SiteRootRuleTest : public testing::TestWithParam<ValueCase> {};
TEST_P(SiteRootRuleTest, Judges) { EXPECT_EQ(IsValidSiteRoot(GetParam().value), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteRootRuleTest,
    testing::Values(ValueCase{"http://quellor.example/", true}, ValueCase{"https://www.quellor.example/game/", true},
                    ValueCase{"http://127.0.0.1:8080/", true}, ValueCase{"http://quellor.example", false},
                    ValueCase{"http://quellor.example/game", false}, ValueCase{"http:///", false},
                    ValueCase{"http://", false}, ValueCase{"ftp://quellor.example/", false},
                    ValueCase{"HTTP://quellor.example/", false}, ValueCase{"//quellor.example/", false},
                    ValueCase{"/pztest/", false}, ValueCase{"http://quellor.example/?a=/", false},
                    ValueCase{"http://quellor.example/#/", false}, ValueCase{"http://quel lor.example/", false},
                    ValueCase{"http://quellor.example/\n", false}, ValueCase{"http://quellor.example/a\"b/", false},
                    ValueCase{"http://quellor.example/a\\b/", false},
                    ValueCase{"http://quellor.example:81/%7Eq/", true}, ValueCase{"http://[::1]:8080/", true},
                    ValueCase{"http://[2001:db8::7]/", true}, ValueCase{"http://quellor.example:65535/", true},
                    // Checked as a URL: host, port, brackets, user info, escapes.
                    ValueCase{"http://user@quellor.example:81/%7Eq/", false}, ValueCase{"http://@/", false},
                    ValueCase{"http://:/", false}, ValueCase{"http://a@b@c/", false}, ValueCase{"http://[::1/", false},
                    ValueCase{"http://::1]/", false}, ValueCase{"http://[]/", false},
                    ValueCase{"http://[::1]x/", false}, ValueCase{"http://[g::1]/", false},
                    ValueCase{"http://quellor.example:99999999/", false},
                    ValueCase{"http://quellor.example:65536/", false}, ValueCase{"http://quellor.example:0/", false},
                    ValueCase{"http://quellor.example:/", false}, ValueCase{"http://quellor.example:8a/", false},
                    ValueCase{"http://quellor.example:80:80/", false}, ValueCase{"http://:80/", false},
                    ValueCase{"http://quellor.example/%zz/", false}, ValueCase{"http://quellor.example/%4/", false},
                    ValueCase{"http://quel%zzlor.example/", false}, ValueCase{"http://quellor.example/a[b]/", false},
                    ValueCase{"http://\xe6\xb8\xb8\xe6\x88\x8f.example/", false}, ValueCase{"", false}));

class SigningSecretRuleTest : public testing::TestWithParam<ValueCase> {};
TEST_P(SigningSecretRuleTest, Judges) { EXPECT_EQ(IsValidSigningSecret(GetParam().value), GetParam().valid); }
INSTANTIATE_TEST_SUITE_P(Cases, SigningSecretRuleTest,
                         testing::Values(ValueCase{kGoodSecret, true}, ValueCase{std::string(32, '0'), true},
                                         ValueCase{std::string(31, 'a'), false}, ValueCase{std::string(33, 'a'), false},
                                         ValueCase{std::string(31, 'a') + "_", false},
                                         ValueCase{std::string(31, 'a') + " ", false},
                                         ValueCase{std::string(31, 'a') + "\xe4", false},
                                         ValueCase{std::string(31, 'a') + '\0', false}, ValueCase{"", false}));

TEST(LoadSettings, EnvironmentWinsOverTheBuildValues) {
  std::string error;
  const auto settings =
      LoadSettings(FakeEnvironment({{"QUELLOR_SITE_ROOT", kGoodRoot}, {"QUELLOR_SIGNING_SECRET", kGoodSecret}}),
                   Settings{"http://built.example/", std::string(32, 'b')}, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->m_strSiteRoot, kGoodRoot);
  EXPECT_EQ(settings->m_strSigningSecret, kGoodSecret);
}

TEST(LoadSettings, BuildValuesFillWhatTheEnvironmentLacksOrLeavesEmpty) {
  std::string error;
  const auto settings =
      LoadSettings(FakeEnvironment({{"QUELLOR_SITE_ROOT", ""}}), Settings{kGoodRoot, kGoodSecret}, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->m_strSiteRoot, kGoodRoot);
  EXPECT_EQ(settings->m_strSigningSecret, kGoodSecret);
}

struct LoadFailureCase {
  const char* name;
  std::map<std::string, std::string> environment;
  Settings builtIn;
  const char* namedSetting;
};

void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.name; }

class LoadSettingsFailureTest : public testing::TestWithParam<LoadFailureCase> {};

TEST_P(LoadSettingsFailureTest, NamesTheSettingAndNeverItsValue) {
  const LoadFailureCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(LoadSettings(FakeEnvironment(c.environment), c.builtIn, error));
  EXPECT_NE(error.find(c.namedSetting), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  for (const auto& [name, value] : c.environment) {
    if (!value.empty()) {
      EXPECT_EQ(error.find(value), std::string::npos) << error;
    }
  }
  if (!c.builtIn.m_strSigningSecret.empty()) {
    EXPECT_EQ(error.find(c.builtIn.m_strSigningSecret), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsFailureTest,
    testing::Values(LoadFailureCase{"NothingSet", {}, {}, "QUELLOR_SITE_ROOT"},
                    LoadFailureCase{"SecretMissing", {{"QUELLOR_SITE_ROOT", kGoodRoot}}, {}, "QUELLOR_SIGNING_SECRET"},
                    LoadFailureCase{"RootWithoutSlash",
                                    {{"QUELLOR_SITE_ROOT", "http://quellor.example"}},
                                    Settings{"", kGoodSecret},
                                    "QUELLOR_SITE_ROOT"},
                    LoadFailureCase{"SecretTooShort",
                                    {{"QUELLOR_SIGNING_SECRET", "Sh0rtButSecretValue"}},
                                    Settings{kGoodRoot, ""},
                                    "QUELLOR_SIGNING_SECRET"},
                    LoadFailureCase{"SecretWithPunctuation",
                                    {{"QUELLOR_SIGNING_SECRET", "Abcdefghij0123456789KLMNOPQRST-!"}},
                                    Settings{kGoodRoot, ""},
                                    "QUELLOR_SIGNING_SECRET"},
                    LoadFailureCase{
                        "BuiltSecretBad", {}, Settings{kGoodRoot, "BuiltInButBadSecret"}, "QUELLOR_SIGNING_SECRET"}),
    [](const testing::TestParamInfo<LoadFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quellor
