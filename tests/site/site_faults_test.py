#!/usr/bin/env python3
"""quellor-site under faults: killed (SIGKILL) under load, every request that
got its 302 is in the store afterwards and none twice, on SQLite and on
PostgreSQL; the store gone (PostgreSQL stopped) or full (SQLite past a file
size limit): 503, never 302, and 302 again once the store is back; two
receivers on one PostgreSQL, the same retries sent to both.
Usage: site_faults_test.py QUELLOR_SITE POSTGRES_CLUSTER_SCRIPT"""

import http.client
import os
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import site_testing as st  # noqa: E402

PROGRAM, CLUSTER = sys.argv[1:3]


def target(secret, n, serial=None):
    email = "load%d@test.cn" % n
    report = st.simple_report("13800138000", email, serial=serial or "SERIAL-%d" % n)
    return st.signed_target(report, secret, email=email, md=n % 32768)


class Load:
    """Client threads, each on a keep-alive connection, sending distinct
    requests (and every fifth time one already sent) until stopped or a bound
    is reached; they note which got a 302."""

    def __init__(self, port, secret, threads=8, per_thread=400):
        self.port, self.secret = port, secret
        self.redirected = set()
        self.lock = threading.Lock()
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=self.run, args=(i, per_thread)) for i in range(threads)]
        for thread in self.threads:
            thread.start()

    def run(self, index, count):
        connection = None
        for i in range(count):
            if self.stop.is_set():
                break
            n = index * 100000 + (i if i % 5 else max(i - 3, 0))
            try:
                if connection is None:
                    connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
                connection.request("GET", target(self.secret, n))
                response = connection.getresponse()
                response.read()
                if response.status == 302:
                    with self.lock:
                        self.redirected.add("load%d@test.cn" % n)
            except (OSError, http.client.HTTPException):
                connection = None
                if self.stop.is_set():
                    break
        if connection is not None:
            connection.close()

    def redirected_count(self):
        with self.lock:
            return len(self.redirected)

    def join(self):
        self.stop.set()
        for thread in self.threads:
            thread.join()


class FaultsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.secret = st.make_secret()

    def tearDown(self):
        self.folder.cleanup()

    def site(self, store, *extra):
        return st.Site(PROGRAM, store, self.secret, extra=["--rate-limit", "0", "--no-access-log"] + list(extra))

    def killed_under_load(self, store):
        site = self.site(store)
        load = Load(site.port, self.secret)
        st.wait_for(lambda: load.redirected_count() >= 300, 120, "300 redirects")
        site.process.send_signal(signal.SIGKILL)
        site.process.wait()
        load.join()
        site.stop()
        emails = [row[2] for row in st.contacts(PROGRAM, store)]
        self.assertEqual(len(emails), len(set(emails)), "a submission stored twice")
        missing = load.redirected - set(emails)
        self.assertFalse(missing, "redirected but not stored: %s" % sorted(missing)[:5])
        # And the store still takes submissions after the kill.
        site = self.site(store)
        try:
            self.assertEqual(st.get(site.port, target(self.secret, 999999))[0], 302)
        finally:
            site.stop()

    def test_killed_under_load_on_sqlite(self):
        self.killed_under_load("sqlite:" + os.path.join(self.folder.name, "site.db"))

    def test_killed_under_load_on_postgresql(self):
        self.killed_under_load(st.PostgresDatabase().uri)

    def test_a_full_disk_answers_503_until_it_has_room(self):
        store = "sqlite:" + os.path.join(self.folder.name, "site.db")
        site = self.site(store)
        try:
            self.assertEqual(st.get(site.port, target(self.secret, 1))[0], 302)
            # Every write past the first byte of a file fails (EFBIG), as on a
            # full file system.
            subprocess.run(["prlimit", "--pid", str(site.process.pid), "--fsize=1:unlimited"], check=True)
            status, headers, _ = st.get(site.port, target(self.secret, 2))
            self.assertEqual(status, 503)
            self.assertEqual(headers.get("retry-after"), "10")
            self.assertEqual(st.get(site.port, target(self.secret, 3))[0], 503)
            subprocess.run(["prlimit", "--pid", str(site.process.pid), "--fsize=unlimited:unlimited"], check=True)
            self.assertEqual(st.get(site.port, target(self.secret, 2))[0], 302)
            self.assertEqual(st.get(site.port, target(self.secret, 1))[0], 302)
        finally:
            site.stop()
        self.assertEqual(sorted(row[2] for row in st.contacts(PROGRAM, store)), ["load1@test.cn", "load2@test.cn"])

    def test_a_stopped_postgresql_answers_503_until_it_is_back(self):
        cluster = os.path.join(tempfile.gettempdir(), "quellor-site-pg-faults-%d" % os.getpid())
        uri = subprocess.run([CLUSTER, "start", cluster], check=True, stdout=subprocess.PIPE).stdout.decode().strip()
        try:
            site = self.site(uri)
            try:
                self.assertEqual(st.get(site.port, target(self.secret, 1))[0], 302)
                subprocess.run([CLUSTER, "pause", cluster], check=True)
                self.assertEqual(st.get(site.port, target(self.secret, 2))[0], 503)
                self.assertEqual(st.get(site.port, target(self.secret, 3))[0], 503)
                subprocess.run([CLUSTER, "resume", cluster], check=True, stdout=subprocess.DEVNULL)
                self.assertEqual(st.get(site.port, target(self.secret, 2))[0], 302)
            finally:
                site.stop()
            self.assertEqual(sorted(row[2] for row in st.contacts(PROGRAM, uri)), ["load1@test.cn", "load2@test.cn"])
        finally:
            subprocess.run([CLUSTER, "stop", cluster], check=True)

    def test_two_receivers_on_one_postgresql(self):
        database = st.PostgresDatabase()
        sites = [self.site(database.uri), self.site(database.uri)]
        try:
            # Each request to both receivers at once; ten machines submit
            # again and again, so both receivers update the same machines'
            # monthly rows concurrently.
            statuses = []
            lock = threading.Lock()

            def send(port, n):
                status = st.get(port, target(self.secret, n, serial="MACHINE-%d" % (n % 10)))[0]
                with lock:
                    statuses.append(status)

            for batch in range(10):
                threads = [threading.Thread(target=send, args=(site.port, batch * 10 + i))
                           for i in range(10) for site in sites]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
        finally:
            for site in sites:
                site.stop()
        self.assertEqual(statuses, [302] * 200)
        self.assertEqual(database.count("submission"), 100)
        self.assertEqual(database.count("contact"), 100)
        self.assertEqual(database.count("machine_month"), 10)
        # Each machine's monthly row names its latest submission.
        stale = database.psql(
            "SELECT count(*) FROM {0}.machine_month m WHERE m.submission_id <> (SELECT s.id FROM {0}.submission s "
            "WHERE s.machine_id = m.machine_id AND s.month = m.month ORDER BY s.received_us DESC, s.id DESC LIMIT 1)"
            .format(database.schema))
        self.assertEqual(stale.strip(), "0")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
