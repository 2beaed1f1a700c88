#!/usr/bin/env python3
"""The development run started again at once in the same folder keeps its ports, so the windows
signed in at an earlier run (the first window's container, the run folder, and the second window's)
load the week and the me tab from the new run's server with the module addresses they got at sign-in.
A run after a killed script closes the window that script left open on the container; a script
ended by a signal closes its window itself.
The real scripts/run, servers and app: the window is the app with a command line on standard input
(tests/xmpp/peer/AppPeer.cpp), put in place of brevanto through RUN_APP.
    run_restart_test.py BUILD_DIR"""
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
RUN = os.path.join(TOP, 'scripts', 'run')
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, 'build'))
SCALE = float(os.environ.get('BREVANTO_TEST_WAIT_SCALE') or 1)

TABS = 'screen QX_RootTabBarController|0|QX_RunningRootController'
PORT_KEYS = ('DEVSERVER_PORT', 'BREVANTO_MESSAGINGPORT', 'RUN_FILES_PORT')


class Window:
    """scripts/run (or scripts/run --second) with the command-line app as its window. Standard
    output carries the script's own lines first, then one answer line per command."""

    def __init__(self, args, log):
        environment = dict(os.environ, BUILD_DIR=BUILD, RUN_APP=os.path.join(BUILD, 'tests', 'brevanto_app_peer'),
                           QT_QPA_PLATFORM='offscreen',
                           # A display named, so the script leaves the window open instead of taking a
                           # screenshot; the app draws offscreen all the same.
                           DISPLAY=':brevanto-none')
        environment.pop('WAYLAND_DISPLAY', None)
        self.log = open(log, 'ab')
        # A session of its own, so that a test that fails ends the script with its servers and app.
        self.process = subprocess.Popen([RUN, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.log, env=environment, start_new_session=True)
        self.pending = b''
        self.answered = False

    def _line(self, deadline):
        while b'\n' not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b'\n', 1)
        return line.decode('utf-8', 'replace').strip()

    def ask(self, command, first_answer):
        """The answer to `command`; before the app's first answer, the script's lines are passed
        over until one starts as that answer does."""
        self.process.stdin.write(command.encode() + b'\n')
        self.process.stdin.flush()
        # The first command waits for the install check, the build and the servers.
        deadline = time.monotonic() + (20 if self.answered else 180) * SCALE
        while True:
            line = self._line(deadline)
            if line is None:
                raise AssertionError('no answer to %r (the script %s)' % (
                    command, 'ended with %s' % self.process.poll() if self.process.poll() is not None else 'runs'))
            if self.answered or line.startswith(first_answer) or line.startswith('error'):
                self.answered = True
                return line

    def wait_for(self, command, expected):
        deadline = time.monotonic() + 60 * SCALE
        while True:
            answer = self.ask(command, command + ' ')
            if answer == expected:
                return
            if time.monotonic() > deadline:
                raise AssertionError('%s answers %r, not %r' % (command, answer, expected))
            time.sleep(0.2)

    def output_ends(self, seconds):
        """Whether the window's output closes within the time (what it says before passed over)."""
        deadline = time.monotonic() + seconds * SCALE
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return False
            if not os.read(self.process.stdout.fileno(), 4096):
                return True

    def close(self):
        """The window closed: the app ends at the end of its input, and the script after it
        (the first window's script once the run's servers have stopped)."""
        self.process.stdin.close()
        status = self.process.wait(timeout=60 * SCALE)
        self.process.stdout.close()
        self.log.close()
        return status

    def kill(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.log):
            stream.close()


def windows_on(container):
    """The numbers of the windows (the command-line app) running on the container."""
    found = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/cmdline' % entry, 'rb') as cmdline:
                args = cmdline.read().split(b'\0')
            with open('/proc/%s/stat' % entry) as stat:
                state = stat.read().rpartition(')')[2].split()[0]
        except OSError:
            continue
        if state != 'Z' and args[0].endswith(b'brevanto_app_peer') and args[1:3] == [b'--home', container.encode()]:
            found.append(int(entry))
    return found


def run_env(home):
    values = {}
    with open(os.path.join(home, 'run.env')) as env:
        for line in env:
            key, _, value = line.strip().partition('=')
            values[key] = value
    return values


class RunRestartTest(unittest.TestCase):
    def wait_for_loaded(self, home, user):
        """The week and the me tab's record asked by `user` from this run's server and answered."""
        wanted = [re.compile(r'^GET lomira-schedule-mobile2/eventInfoListByWeek\.json\?userId=%s&\S* -> 200$' % user),
                  re.compile(r'^GET lomira-personal-mobile2/querypersonalinformationv161111\.json\?userId=%s -> 200$' % user)]
        deadline = time.monotonic() + 60 * SCALE
        while True:
            with open(os.path.join(home, 'devserver.log'), encoding='utf-8', errors='replace') as log:
                lines = log.read().splitlines()
            missing = [pattern.pattern for pattern in wanted if not any(pattern.match(line) for line in lines)]
            if not missing:
                return
            if time.monotonic() > deadline:
                self.fail('user %s never asked this run for %s; the server saw:\n%s' % (user, missing, '\n'.join(lines)))
            time.sleep(0.2)

    def sign_in(self, window):
        """The first window of a new run folder signs in as the first sample account."""
        window.wait_for('screen', 'screen NavigationController|0|QX_WelcomeViewController')
        self.assertEqual(window.ask('skip', ''), 'screen NavigationController|0|QX_LoginController')
        self.assertEqual(window.ask('signin 13800000000 123456', ''), 'tapped')
        window.wait_for('screen', 'screen NavigationController|0|QX_NewGuideController')
        self.assertEqual(window.ask('guide', ''), TABS)

    def assertClosed(self, window, name, log):
        status = window.close()
        if status != 0:
            with open(log, encoding='utf-8', errors='replace') as text:
                tail = text.read()[-4000:]
            self.fail("the %s window ended with status %d; the windows' log ends:\n%s" % (name, status, tail))

    def test_a_run_started_again_at_once_serves_the_windows_signed_in_before(self):
        with tempfile.TemporaryDirectory() as top:
            home = os.path.join(top, 'run')
            log = os.path.join(top, 'windows.log')
            first_ports = None
            # The first run, then two at once after the one before ends.
            for start in range(3):
                with self.subTest(start=start):
                    first = Window(['--home', home], log)
                    second = None
                    try:
                        if start == 0:
                            self.sign_in(first)
                        else:
                            first.wait_for('screen', TABS)
                        self.wait_for_loaded(home, '10001')
                        second = Window(['--second', home], log)
                        second.wait_for('screen', TABS)
                        self.wait_for_loaded(home, '10002')
                        for window in (first, second):
                            self.assertNotIn('数据请求失败', window.ask('noticed', 'noticed'))
                        ports = {key: run_env(home)[key] for key in PORT_KEYS}
                        if first_ports is None:
                            first_ports = ports
                        self.assertEqual(ports, first_ports)
                        self.assertClosed(second, 'second', log)
                        second = None
                        self.assertClosed(first, 'first', log)
                        first = None
                    finally:
                        for window in (second, first):
                            if window:
                                window.kill()

    def test_a_run_after_its_script_was_killed_leaves_one_window_signed_in(self):
        # The script killed (kill -9) leaves its servers and its window running; the next run in the
        # folder closes that window as it stops those servers, and its own window is the only one
        # on the container, signed in.
        with tempfile.TemporaryDirectory() as top:
            home = os.path.join(top, 'run')
            log = os.path.join(top, 'windows.log')
            again_log = os.path.join(top, 'again.log')
            first = Window(['--home', home], log)
            again = None
            try:
                self.sign_in(first)
                first.wait_for('signed-in', 'signed-in 1')
                left = windows_on(home)
                self.assertEqual(len(left), 1)
                os.kill(first.process.pid, signal.SIGKILL)
                first.process.wait()

                again = Window(['--home', home], again_log)
                again.wait_for('screen', TABS)
                # The window left open ended: its output (the killed script's pipe) closes.
                self.assertTrue(first.output_ends(30), 'the window left open runs still')
                self.assertEqual(len(windows_on(home)), 1)
                self.assertNotIn(left[0], windows_on(home))
                again.wait_for('signed-in', 'signed-in 1')
                self.assertNotIn('您已被迫下线', again.ask('noticed', 'noticed'))
                with open(again_log, encoding='utf-8', errors='replace') as text:
                    said = text.read()
                self.assertNotIn('No such file', said)
                self.assertClosed(again, 'new', again_log)
                again = None
            finally:
                for window in (again, first):
                    if window:
                        window.kill()

    def test_a_script_ended_by_a_signal_closes_its_window(self):
        # A kill (or a closed terminal) of the script stops the servers and closes the window with
        # them, which would otherwise stay signed in against servers that are gone.
        with tempfile.TemporaryDirectory() as top:
            home = os.path.join(top, 'run')
            log = os.path.join(top, 'windows.log')
            for signum, status in ((signal.SIGTERM, 143), (signal.SIGHUP, 129)):
                with self.subTest(signal=signum):
                    window = Window(['--home', home], log)
                    try:
                        window.wait_for('screen', 'screen NavigationController|0|QX_WelcomeViewController')
                        self.assertEqual(len(windows_on(home)), 1)
                        os.kill(window.process.pid, signum)
                        self.assertEqual(window.process.wait(timeout=30 * SCALE), status)
                        self.assertTrue(window.output_ends(30), 'the window runs still')
                        self.assertEqual(windows_on(home), [])
                    finally:
                        window.kill()


    def test_a_window_ended_by_a_signal_is_said_in_a_line(self):
        # The shell's own note of a job it lost to a signal ("scripts/run: line 352: 26764 Killed
        # ( window=$BASHPID; …") is not shown; a line says what happened to the window.
        with tempfile.TemporaryDirectory() as top:
            home = os.path.join(top, 'run')
            for signum, status, line in ((signal.SIGKILL, 137, 'run: the window was killed (SIGKILL)\n'),
                                         # An abort, which the sanitizers' builds leave to the
                                         # system (they take a SIGSEGV over and exit with 1).
                                         (signal.SIGABRT, 134, 'run: the window crashed (SIGABRT)\n')):
                with self.subTest(signal=signum):
                    log = os.path.join(top, 'windows-%d.log' % signum)
                    window = Window(['--home', home], log)
                    try:
                        window.wait_for('screen', 'screen NavigationController|0|QX_WelcomeViewController')
                        shown = windows_on(home)
                        self.assertEqual(len(shown), 1)
                        os.kill(shown[0], signum)
                        self.assertEqual(window.process.wait(timeout=60 * SCALE), status)
                    finally:
                        window.kill()
                    with open(log, encoding='utf-8', errors='replace') as text:
                        said = text.read()
                    self.assertTrue(said.endswith(line), said[-2000:])
                    self.assertNotIn('BASHPID', said)
                    self.assertIsNone(re.search(r'line \d+: +\d+ ', said), said[-2000:])

if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
