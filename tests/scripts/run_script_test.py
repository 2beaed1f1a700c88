#!/usr/bin/env python3
"""scripts/run refuses --second and --home without a folder with its usage and status 2, before it
installs, builds or starts anything; takes the app's options before or after its own, in either of
the forms the app takes; and starts a second window with them (the program a stand-in) only while
the run is going on, one at a time."""
import fcntl
import os
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
RUN = os.path.join(TOP, 'scripts', 'run')

USAGE = ('usage: scripts/run [--home DIR] [--screenshot FILE] [other brevanto options]\n'
         '       scripts/run --second RUN_FOLDER [other brevanto options]\n')


class RunScriptTest(unittest.TestCase):
    def test_a_folder_option_without_its_folder_prints_the_usage(self):
        # As the app takes its options: the next option is no value.
        for args, message in ((['--second'], 'run: --second needs a folder\n'),
                              (['--second', ''], 'run: --second needs a folder\n'),
                              (['--home'], 'run: --home needs a folder\n'),
                              (['--size', '320x480', '--second'], 'run: --second needs a folder\n'),
                              (['--second', '--size', '320x480'], 'run: --second needs a folder\n'),
                              (['--home', '--size', '320x480'], 'run: --home needs a folder\n'),
                              (['--second='], 'run: --second needs a folder\n'),
                              (['--home=', '--size', '320x480'], 'run: --home needs a folder\n')):
            with self.subTest(args=args):
                done = subprocess.run([RUN, *args], capture_output=True, text=True, timeout=30)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, message + USAGE)
                self.assertEqual(done.stdout, '')

    def test_a_home_that_is_a_file_is_refused_before_anything_starts(self):
        with tempfile.NamedTemporaryFile() as file:
            for args in (['--home', file.name], ['--size', '320x480', '--home=' + file.name]):
                with self.subTest(args=args):
                    done = subprocess.run([RUN, *args], capture_output=True, text=True, timeout=30)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stderr, 'run: --home "%s" is not a folder\n' % file.name)

    def test_a_home_the_app_refuses_stops_the_run_before_anything_starts(self):
        # The app (a stand-in) refuses the container, as it does one holding a file where it keeps
        # a folder; nothing else of the run may start: no install, build or server, no hint.
        with tempfile.TemporaryDirectory() as top:
            build = os.path.join(top, 'build')
            os.makedirs(build)
            calls = os.path.join(top, 'calls')
            program = os.path.join(build, 'brevanto')
            with open(program, 'w') as stand_in:
                stand_in.write('#!/bin/sh\necho "$@" >>"%s"\n'
                               'echo "brevanto: --home \\"$3\\" cannot be used" >&2\nexit 2\n' % calls)
            os.chmod(program, stat.S_IRWXU)
            for name in ('devserver', 'messaging-server'):
                other = os.path.join(build, name)
                with open(other, 'w') as stand_in:
                    stand_in.write('#!/bin/sh\necho %s >>"%s"\n' % (name, calls))
                os.chmod(other, stat.S_IRWXU)
            home = os.path.join(top, 'home')
            environment = dict(os.environ, BUILD_DIR=build, DISPLAY=':0')
            # Paths are read against the folder the command was started in, not against the
            # checkout the script works from (a relative --home given elsewhere was made there).
            elsewhere = os.path.join(top, 'elsewhere')
            os.makedirs(elsewhere)
            for args, checked in ((['--home', home, '--size', '320x480'], [home, '--size', '320x480']),
                                  (['--home', 'home', '--screenshot', 'shot.png'],
                                   [elsewhere + '/home', '--screenshot', elsewhere + '/shot.png']),
                                  (['--home=../home', '--config=c.json', '--size', '320x480'],
                                   [elsewhere + '/../home', '--config=' + elsewhere + '/c.json', '--size', '320x480']),
                                  (['--home', home, '--screenshot=/abs/shot.png'], [home, '--screenshot=/abs/shot.png'])):
                with self.subTest(args=args):
                    if os.path.exists(calls):
                        os.remove(calls)
                    done = subprocess.run([RUN, *args], capture_output=True, text=True, timeout=30, env=environment,
                                          cwd=elsewhere)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stderr, 'brevanto: --home "%s" cannot be used\n' % checked[0])
                    self.assertEqual(done.stdout, '')
                    with open(calls) as made:
                        self.assertEqual(made.read(), '--check --home %s\n' % ' '.join(checked))
            self.assertFalse(os.path.exists(os.path.join(TOP, 'home')))

    def test_the_apps_options_go_before_or_after_the_run_folder(self):
        with tempfile.TemporaryDirectory() as top:
            run = os.path.join(top, 'run')
            container = os.path.join(run, 'second')
            os.makedirs(os.path.join(container, 'Pictures'))
            with open(os.path.join(container, 'Pictures', 'photo.png'), 'wb') as photo:
                photo.write(b'png')
            with open(os.path.join(run, 'run.env'), 'w') as env:
                env.write('DEVSERVER_PORT=1\n')
            # The run is going on: its servers hold the run folder's lock.
            lock = open(os.path.join(run, 'run.lock'), 'w')
            self.addCleanup(lock.close)
            fcntl.flock(lock, fcntl.LOCK_EX)
            # The app: says what it was started with.
            build = os.path.join(top, 'build')
            os.makedirs(build)
            program = os.path.join(build, 'brevanto')
            with open(program, 'w') as stand_in:
                stand_in.write('#!/bin/sh\nfor a in "$@"; do echo "$a"; done\n')
            os.chmod(program, stat.S_IRWXU)
            environment = dict(os.environ, BUILD_DIR=build, DISPLAY=':0')
            environment.pop('WAYLAND_DISPLAY', None)
            home = ['--home', container]
            for args, passed in ((['--second', run, '--size', '320x480'], ['--size', '320x480']),
                                 (['--size', '320x480', '--second', run], ['--size', '320x480']),
                                 (['--size=320x480', '--second=' + run, '--config', 'c.json'],
                                  ['--size=320x480', '--config', os.path.join(os.getcwd(), 'c.json')])):
                with self.subTest(args=args):
                    done = subprocess.run([RUN, *args], capture_output=True, text=True, timeout=30,
                                          env=environment)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(done.stdout.splitlines()[1:], home + passed)
            # Without a display the app runs offscreen into a screenshot, unless one is asked for.
            del environment['DISPLAY']
            for args, passed in ((['--second', run], ['--screenshot', os.path.join(container, 'screenshot.png')]),
                                 (['--screenshot=/tmp/x.png', '--second', run], ['--screenshot=/tmp/x.png']),
                                 (['--second', run, '--screenshot', '/tmp/x.png'], ['--screenshot', '/tmp/x.png'])):
                with self.subTest(args=args, display=None):
                    done = subprocess.run([RUN, *args], capture_output=True, text=True, timeout=30,
                                          env=environment)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    lines = [line for line in done.stdout.splitlines()[1:] if not line.startswith('no display')]
                    self.assertEqual(lines, home + passed)

    def test_one_second_window_at_a_time(self):
        # A second window open on the container: another would sign the same account in beside it.
        with tempfile.TemporaryDirectory() as top:
            run = os.path.join(top, 'run')
            os.makedirs(os.path.join(run, 'second', 'Pictures'))
            with open(os.path.join(run, 'second', 'Pictures', 'photo.png'), 'wb') as photo:
                photo.write(b'png')
            with open(os.path.join(run, 'run.env'), 'w') as env:
                env.write('DEVSERVER_PORT=1\n')
            lock = open(os.path.join(run, 'run.lock'), 'w')
            self.addCleanup(lock.close)
            fcntl.flock(lock, fcntl.LOCK_EX)
            # The app: says it is open, and stays so until its input ends.
            build = os.path.join(top, 'build')
            os.makedirs(build)
            program = os.path.join(build, 'brevanto')
            with open(program, 'w') as stand_in:
                stand_in.write('#!/bin/sh\necho open\nread line\nexit 0\n')
            os.chmod(program, stat.S_IRWXU)
            environment = dict(os.environ, BUILD_DIR=build, DISPLAY=':0')
            open_window = subprocess.Popen([RUN, '--second', run], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, text=True, env=environment)
            self.addCleanup(open_window.kill)
            self.assertEqual(open_window.stdout.readline(),
                             'second window: 13800000001 (messaging account 110002), container %s/second\n' % run)
            self.assertEqual(open_window.stdout.readline(), 'open\n')
            done = subprocess.run([RUN, '--second', run], capture_output=True, text=True, timeout=30,
                                  env=environment, stdin=subprocess.DEVNULL)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, 'run: the second window of the run at %s is open (process %d): '
                                          'close it first\n' % (run, open_window.pid))
            self.assertEqual(done.stdout, '')
            # Closed, it lets the next one open.
            open_window.stdin.close()
            self.assertEqual(open_window.wait(timeout=30), 0)
            open_window.stdout.close()
            open_window.stderr.close()
            done = subprocess.run([RUN, '--second', run], capture_output=True, text=True, timeout=30,
                                  env=environment, stdin=subprocess.DEVNULL)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.splitlines()[1:], ['open'])

    def test_a_second_window_needs_a_run_that_is_going_on(self):
        done = subprocess.run([RUN, '--second', '/nonexistent/run'], capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, 'run: no run at /nonexistent/run (run.env missing)\n')
        # A run folder whose run has ended (or not started again yet): its servers do not answer.
        with tempfile.TemporaryDirectory() as run:
            with open(os.path.join(run, 'run.env'), 'w') as env:
                env.write('DEVSERVER_PORT=1\n')
            for lock in (False, True):
                if lock:
                    open(os.path.join(run, 'run.lock'), 'w').close()
                with self.subTest(lock_file=lock):
                    done = subprocess.run([RUN, '--second', run], capture_output=True, text=True, timeout=30)
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stderr, 'run: the run at %s is not going on; start it first: '
                                                  'scripts/run --home %s\n' % (run, run))


class DevBusyWeekTest(unittest.TestCase):
    """scripts/dev-busy-week says what to do when the run is not there yet, instead of a traceback."""

    def test_a_run_not_going_on_or_not_answering_yet_is_named(self):
        script = os.path.join(TOP, 'scripts', 'dev-busy-week')
        with tempfile.TemporaryDirectory() as run:
            with open(os.path.join(run, 'run.env'), 'w') as env:
                env.write('DEVSERVER_PORT=1\n')
            done = subprocess.run([script, run], capture_output=True, text=True, timeout=30)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, 'dev-busy-week: the run at %s is not going on; start it first: '
                                          'scripts/run --home %s\n' % (run, run))
            # The run holds its folder, its server does not listen yet.
            with open(os.path.join(run, 'run.lock'), 'w') as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                done = subprocess.run([script, run], capture_output=True, text=True, timeout=30)
            self.assertEqual(done.returncode, 1)
            self.assertRegex(done.stderr, r'^dev-busy-week: the development server at 127\.0\.0\.1:1 did not take '
                                          r'event 1 \(.*\); wait until scripts/run has printed its addresses, '
                                          r'then run this again\n$')
            self.assertNotIn('Traceback', done.stderr)


if __name__ == '__main__':
    unittest.main()
