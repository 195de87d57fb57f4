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

// A root that a browser would write differently never matches the success
// page the browser reports, so it is refused: the browser's own form only.
class SiteRootFormTest : public testing::TestWithParam<ValueCase> {};
TEST_P(SiteRootFormTest, OnlyTheBrowsersOwnFormPasses) {
  EXPECT_EQ(IsValidSiteRoot(GetParam().value), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteRootFormTest,
    testing::Values(
        // Host names: a browser lowercases them and decodes escapes.
        ValueCase{"http://localhost/", true}, ValueCase{"http://quellor_game.example/", true},
        ValueCase{"http://xn--fiqs8s.example/", true}, ValueCase{"http://Quellor.example/", false},
        ValueCase{"https://QUELLOR.EXAMPLE/game/", false}, ValueCase{"http://quel%6cor.example/", false},
        ValueCase{"http://quellor!.example/", false},
        // The scheme's default port is dropped; other ports stay.
        ValueCase{"http://quellor.example:80/", false}, ValueCase{"https://quellor.example:443/", false},
        ValueCase{"https://quellor.example:80/", true}, ValueCase{"http://quellor.example:443/", true},
        ValueCase{"http://quellor.example:0080/", false}, ValueCase{"http://quellor.example:08080/", false},
        // Dot segments are removed, also written with escapes.
        ValueCase{"http://quellor.example/./", false}, ValueCase{"http://quellor.example/game/../", false},
        ValueCase{"http://quellor.example/../game/", false}, ValueCase{"http://quellor.example/%2e/", false},
        ValueCase{"http://quellor.example/.%2E/", false}, ValueCase{"http://quellor.example/%2E%2e/", false},
        ValueCase{"http://quellor.example/.game/", true}, ValueCase{"http://quellor.example/game../", true},
        ValueCase{"http://quellor.example/.../", true},
        // IPv4 addresses are written as four decimal numbers.
        ValueCase{"http://192.168.1.20/", true}, ValueCase{"http://0.0.0.0:8080/", true},
        ValueCase{"http://127.1/", false}, ValueCase{"http://0x7f.0.0.1/", false},
        ValueCase{"http://127.0.0.01/", false}, ValueCase{"http://127.0.0.1./", false},
        ValueCase{"http://256.0.0.1/", false}, ValueCase{"http://1.2.3.4.5/", false},
        ValueCase{"http://2130706433/", false}, ValueCase{"http://game.7/", false},
        // IPv6 addresses in lowercase, shortest form, the first longest run
        // of zero groups as "::".
        ValueCase{"http://[::]/", true}, ValueCase{"http://[1::]/", true}, ValueCase{"http://[1:0:0:2::3]/", true},
        ValueCase{"http://[2001:db8:0:1:1:1:1:1]/", true}, ValueCase{"http://[2001:DB8::7]/", false},
        ValueCase{"http://[2001:db8:0:0:0:0:0:7]/", false}, ValueCase{"http://[0::1]/", false},
        ValueCase{"http://[::0:1]/", false}, ValueCase{"http://[2001:0db8::7]/", false},
        ValueCase{"http://[1::2:0:0:0:3]/", false}, ValueCase{"http://[2001:db8::0:1:1:1:1:1]/", false},
        ValueCase{"http://[::ffff:1.2.3.4]/", false}, ValueCase{"http://[1:::2]/", false},
        ValueCase{"http://[1:2:3:4:5:6:7:8:9]/", false}, ValueCase{"http://[1:2:3:4:5:6:7]/", false},
        ValueCase{"http://[12345::1]/", false}, ValueCase{"http://[1:]/", false}, ValueCase{"http://[:1]/", false}));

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
  EXPECT_EQ(settings->siteRoot, kGoodRoot);
  EXPECT_EQ(settings->signingSecret, kGoodSecret);
}

TEST(LoadSettings, BuildValuesFillWhatTheEnvironmentLacksOrLeavesEmpty) {
  std::string error;
  const auto settings =
      LoadSettings(FakeEnvironment({{"QUELLOR_SITE_ROOT", ""}}), Settings{kGoodRoot, kGoodSecret}, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->siteRoot, kGoodRoot);
  EXPECT_EQ(settings->signingSecret, kGoodSecret);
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
  if (!c.builtIn.signingSecret.empty()) {
    EXPECT_EQ(error.find(c.builtIn.signingSecret), std::string::npos) << error;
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
