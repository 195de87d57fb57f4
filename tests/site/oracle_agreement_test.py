#!/usr/bin/env python3
"""quellor-site and tools/reference_server.py decide alike on a corpus of
requests: the tool's own (quellor-report over the fixture machines' reports,
GBK captions, the AdapterRAM edge values, eight adapters and modules, a
254-character address, the failure form) and each kind of bad request.
Where the site's rules differ from the oracle's on purpose, the table says
so, and both answers are checked.
Usage: oracle_agreement_test.py QUELLOR_SITE QUELLOR_REPORT SOURCE_DIR"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import site_testing as st  # noqa: E402

PROGRAM, REPORT_PROGRAM, SOURCE_DIR = sys.argv[1:4]
FIXTURES = os.path.join(SOURCE_DIR, "tests", "detect", "fixtures")


def edge_report():
    rams = [0, -2147483648, -1048576, 4293918720, 1073741824, 536870912, 2147483647, 268435456]
    return {"DirectX": {"Version": "4.09.00.0904"}, "DiskDriver": {"SerialNumber": "WD-1"},
            "Win32_OperatingSystem": [{"Caption": "Microsoft Windows 7 旗舰版", "OSArchitecture": "32 位"}],
            "Win32_PhysicalMemory": [{"Capacity": "2147483648", "Tag": "M%d" % i} for i in range(8)],
            "Win32_VideoController": [{"AdapterRAM": ram, "Caption": "显示适配器 %d" % i, "VideoMemoryType": 2}
                                      for i, ram in enumerate(rams)],
            "cpu": {"clock": 2400, "core": 4, "name": "       Intel(R) Core(TM)2 Quad CPU"}}


class OracleAgreementTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.secret = st.make_secret()
        cls.site = st.Site(PROGRAM, "sqlite:" + os.path.join(cls.folder.name, "site.db"), cls.secret,
                           extra=["--rate-limit", "0", "--no-access-log"])
        cls.oracle = st.Reference(SOURCE_DIR, cls.secret)
        cls.reports = cls.make_reports()

    @classmethod
    def tearDownClass(cls):
        cls.site.stop()
        cls.oracle.stop()
        cls.folder.cleanup()

    @classmethod
    def make_reports(cls):
        """Report files: every fixture machine's, the sample, GBK captions, the edge values, the failure form."""
        files = []
        for machine in sorted(os.listdir(FIXTURES)):
            report = subprocess.run([REPORT_PROGRAM, "--root", os.path.join(FIXTURES, machine), "--json"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
            if report.strip():
                files.append(cls.write(machine, report))
        files.append(os.path.join(SOURCE_DIR, "tools", "sample-report.json"))
        edge = json.dumps(edge_report(), ensure_ascii=False)
        files.append(cls.write("edge-utf8", edge.encode("utf-8")))
        files.append(cls.write("edge-gbk", edge.encode("gbk")))
        files.append(cls.write("failure-form", b'""'))
        files.append(cls.write("empty", b"{}"))
        return files

    @classmethod
    def write(cls, name, data):
        path = os.path.join(cls.folder.name, name + ".json")
        with open(path, "wb") as out:
            out.write(data)
        return path

    def tool_target(self, report, phone="13800138000", email="player_1@qq.com", md=4321):
        environment = dict(os.environ, QUELLOR_SITE_ROOT="http://127.0.0.1:1/", QUELLOR_SIGNING_SECRET=self.secret)
        url = subprocess.run([REPORT_PROGRAM, "--report", report, "--phone", phone, "--email", email,
                              "--random-number", str(md)], env=environment, check=True,
                             stdout=subprocess.PIPE).stdout.decode().strip()
        return url[len("http://127.0.0.1:1"):]

    def decide(self, target):
        return st.get(self.site.port, target)[0], st.get(self.oracle.port, target)[0]

    def signed(self, report_text, **options):
        return st.signed_target(report_text, self.secret, **options)

    def test_the_tools_own_requests_are_accepted_by_both(self):
        players = [("13800138000", "player_1@qq.com"), ("19912345678", "x y+z@mail.example.com\x16"),
                   ("14700000000", "a" * 242 + "@example.com")]
        self.assertEqual(len(players[2][1]), 254)
        count = 0
        for report in self.reports:
            for phone, email in players:
                target = self.tool_target(report, phone, email)
                with self.subTest(report=os.path.basename(report), email=email[:20]):
                    self.assertEqual(self.decide(target), (302, 302))
                    # The retry, byte-identical: stored once, redirected again.
                    self.assertEqual(st.get(self.site.port, target)[0], 302)
                count += 1
        self.assertGreater(count, 40)

    def test_bad_requests_are_refused_alike(self):
        good = self.tool_target(self.reports[0])
        player = b'"PlayerInfo":{"Email":"player_1@qq.com","PhoneNumber":"13800138000"}'
        envelope = lambda text: "/pztest/?PhoneNumber=13800138000&Email=player_1%40qq.com&data=" + \
            st.url_encode(text) + "&md=1"
        zeros = b"0" * 32
        cases = {
            "no_query": "/pztest/",
            "empty_query": "/pztest/?",
            "part_without_equals": good.replace("&md=4321", "&md"),
            "key_twice": good + "&md=1",
            "extra_key": good + "&extra=1",
            "missing_key": good.replace("&md=4321", ""),
            "reordered": "/pztest/?Email=a%40b.cn&PhoneNumber=13800138000&data=x&md=1",
            "md_too_large": good.replace("&md=4321", "&md=32768"),
            "md_leading_zero": good.replace("&md=4321", "&md=04321"),
            "md_sign": good.replace("&md=4321", "&md=%2b1"),
            "md_bad_escape": good.replace("&md=4321", "&md=%zz"),
            "phone_second_2": good.replace("PhoneNumber=13800138000", "PhoneNumber=12800138000"),
            "phone_short": good.replace("PhoneNumber=13800138000", "PhoneNumber=1380013800"),
            "phone_country_code": good.replace("PhoneNumber=13800138000", "PhoneNumber=%2b8613800138000"),
            "email_no_dot": good.replace("Email=player_1%40qq.com", "Email=player_1%40qqcom"),
            "email_one_letter": good.replace("Email=player_1%40qq.com", "Email=a%40b.c"),
            "envelope_not_json": envelope(b'{"checksum":'),
            "envelope_array": envelope(b"[]"),
            "envelope_extra": envelope(b'{"checksum":"' + zeros + b'","data":"x","more":"y"}'),
            "envelope_data_number": envelope(b'{"checksum":"' + zeros + b'","data":1}'),
            "checksum_upper": envelope(b'{"checksum":"' + b"A" * 32 + b'","data":"x"}'),
            "checksum_short": envelope(b'{"checksum":"abc","data":"x"}'),
            "wide_escape": envelope(b'{"checksum":"' + zeros + b'","data":"\\u4e2d"}'),
            "raw_control": envelope(b'{"checksum":"' + zeros + b'","data":"a\nb"}'),
            "checksum_mismatch": envelope(b'{"checksum":"' + zeros + b'","data":"x"}'),
            "tampered": good.replace("Debian", "Debiam") if "Debian" in good else good.replace("%22cpu", "%22cpv"),
            "other_secret": st.signed_target(b"{" + player + b"}\n", st.make_secret()),
            "no_line_feed": self.signed(b"{" + player + b"}"),
            "report_not_json": self.signed(b"{" + player + b",}\n"),
            "report_leading_zero": self.signed(b'{"cpu":{"core":01},' + player + b"}\n"),
            "report_raw_tab": self.signed(b'{"cpu":{"name":"a\tb"},' + player + b"}\n"),
            "report_array": self.signed(b"[]\n"),
            "report_string": self.signed(b'""\n'),
            "no_player_info": self.signed(b'{"cpu":{}}\n'),
            "player_info_array": self.signed(b'{"PlayerInfo":[]}\n'),
            "player_info_other_phone": self.signed(b"{" + player.replace(b"13800138000", b"13900139000") + b"}\n"),
            "player_info_number": self.signed(b'{"PlayerInfo":{"Email":"player_1@qq.com","PhoneNumber":13800138000}}\n'),
            "too_deep": self.signed(b'{"x":' + b"[" * 1500 + b"]" * 1500 + b"," + player + b"}\n"),
            "not_found": "/pztest",
            "success_with_query": "/pztest/success.html?x=1",
            "home_with_query": "/?x=1",
        }
        expected = {"checksum_mismatch": 403, "tampered": 403, "other_secret": 403, "not_found": 404,
                    "success_with_query": 404, "home_with_query": 404}
        for name, target in cases.items():
            with self.subTest(name):
                site, oracle = self.decide(target)
                self.assertEqual(site, oracle, "the site answers %d, the oracle %d" % (site, oracle))
                self.assertEqual(site, expected.get(name, 400))
        self.assertEqual(self.decide("/pztest/success.html"), (200, 200))
        self.assertEqual(self.decide("/"), (200, 200))

    def test_where_the_site_differs_on_purpose(self):
        player = lambda email=b"player_1@qq.com", phone=b"13800138000": \
            b'"PlayerInfo":{"Email":"' + email + b'","PhoneNumber":"' + phone + b'"}'
        long_caption = b'{"cpu":{"name":"' + b"x" * 17000 + b'"},' + player() + b"}\n"
        cases = [
            # Every released copy's texts: the first copies' phone rule took a
            # "|" as second character, the widened e-mail rule a hyphen in a
            # domain label. The oracle knows today's rules only.
            ("phone_bar_of_the_first_copies",
             self.signed(b"{" + player(phone=b"1|123456789") + b"}\n", phone="1|123456789"), 302, 400),
            ("email_hyphen_in_a_label",
             self.signed(b"{" + player(email=b"li.ming@my-mail.com") + b"}\n", email="li.ming@my-mail.com"),
             302, 400),
            # The site reads 16 KiB of target; the oracle reads 64 KiB.
            ("target_beyond_16_KiB", self.signed(long_caption), 414, 302),
            # A "%" without two hexadecimal digits: the oracle keeps it as
            # text, the site refuses rather than guess the bytes signed.
            ("email_bad_escape",
             self.signed(b"{" + player(email=b"a%zz@b.cn") + b"}\n", email="a%zz@b.cn").replace("a%25zz", "a%zz"),
             400, 302),
            # JSON that RFC 8259 leaves open or out: a key twice (the oracle
            # takes the last), NaN, half a surrogate pair; and a \u00XX escape
            # in PlayerInfo, which JsonCpp reads as UTF-8, not as one byte.
            ("report_key_twice", self.signed(b'{"cpu":{},"cpu":{},' + player() + b"}\n"), 400, 302),
            ("envelope_key_twice",
             "/pztest/?PhoneNumber=13800138000&Email=player_1%40qq.com&data=" + st.url_encode(
                 b'{"checksum":"x","checksum":' + self.signed_envelope_rest(b"{" + player() + b"}\n")) + "&md=1",
             400, 302),
            ("report_nan", self.signed(b'{"cpu":{"clock":NaN},' + player() + b"}\n"), 400, 302),
            ("report_lone_surrogate", self.signed(b'{"cpu":{"name":"\\ud800"},' + player() + b"}\n"), 400, 302),
            ("player_info_escape_above_ascii",
             self.signed(b"{" + player(email=b"\\u00e9a@b.cn") + b"}\n", email="\xe9a@b.cn"), 400, 302),
        ]
        for name, target, site_status, oracle_status in cases:
            with self.subTest(name):
                self.assertEqual(self.decide(target), (site_status, oracle_status))

    def signed_envelope_rest(self, report_text):
        """The rest of an envelope after a first "checksum" member: the right checksum, then the data."""
        import hashlib
        checksum = hashlib.md5(report_text + self.secret.encode()).hexdigest().encode()
        return b'"' + checksum + b'","data":' + st.quote_json_bytes(report_text) + b"}\n"


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
