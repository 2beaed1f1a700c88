#!/usr/bin/env python3
"""scripts/fuzz with stand-ins for the fuzz binaries: a run longer than a piece is made of pieces,
each a new process of at most a piece's seconds going on from the same corpus; the summary adds the
pieces' executions up and gives the highest peak of memory; a finding ends the run with its piece
and fails it; a piece ends at its count of executions, and the next runs the rest of the time; an
option without its value is refused."""
import math
import os
import shutil
import stat
import subprocess
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
FUZZ = os.path.join(TOP, 'scripts', 'fuzz')

# Writes its arguments to calls.txt, one call a line, and answers as libFuzzer does at the end of a
# run: 1,000 executions in its -max_total_time, or its -runs in one second where those are fewer.
# Its peak memory is 700 MB plus its call's number; the call numbered FIND_AT (if set) reports an
# error instead and fails.
STAND_IN = r'''#!/usr/bin/env bash
here=$(dirname "$0")
echo "$*" >>"$here/calls.txt"
n=$(wc -l <"$here/calls.txt")
if [ "${FIND_AT:-0}" = "$n" ]; then
  echo "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x1"
  echo "SUMMARY: AddressSanitizer: heap-use-after-free"
  exit 1
fi
runs=1000
seconds=0
for arg in "$@"; do
  case "$arg" in
    -max_total_time=*) seconds=${arg#*=} ;;
    -runs=*) if [ "${arg#*=}" -lt "$runs" ]; then runs=${arg#*=}; seconds=1; fi ;;
  esac
done
echo "#$runs	DONE   cov: $((40 + n)) ft: 99 corp: 3/3b exec/s: 500 rss: 700Mb"
echo "Done $runs runs in $seconds second(s)"
echo "stat::number_of_executed_units: $runs"
echo "stat::average_exec_per_sec:     500"
echo "stat::peak_rss_mb:              $((700 + n))"
'''


class FuzzScript(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.build, 'fuzz'))
        binary = os.path.join(self.build, 'fuzz', 'fuzz_hub_incoming')
        with open(binary, 'w', encoding='utf-8') as file:
            file.write(STAND_IN)
        os.chmod(binary, os.stat(binary).st_mode | stat.S_IXUSR)

    def tearDown(self):
        shutil.rmtree(self.build)

    def fuzz(self, *args, find_at=0):
        env = dict(os.environ, FUZZ_BUILD_DIR=self.build, FIND_AT=str(find_at))
        run = subprocess.run([FUZZ, '--no-build', '--nice', '0', *args, 'hub_incoming'],
                             capture_output=True, text=True, env=env, cwd=TOP, check=False)
        return run.returncode, run.stdout.splitlines()[-1].split()

    def calls(self):
        path = os.path.join(self.build, 'fuzz', 'calls.txt')
        with open(path, encoding='utf-8') as file:
            return [line.split() for line in file]

    @staticmethod
    def flag(call, name):
        return [arg.split('=', 1)[1] for arg in call if arg.startswith('-' + name + '=')]

    def test_a_run_longer_than_a_piece_runs_in_pieces(self):
        cases = [
            # (the run's options, each piece's seconds)
            (['--seconds', '5'], ['5']),
            (['--seconds', '5', '--piece-seconds', '2'], ['2', '2', '1']),
            (['--minutes', '70'], ['1200', '1200', '1200', '600']),
            (['--minutes', '3', '--piece-minutes', '1'], ['60', '60', '60']),
            # A piece that reached its executions in one second leaves the rest to the next.
            (['--seconds', '4', '--piece-runs', '600'], ['4', '3', '2', '1']),
            (['--seconds', '4', '--piece-runs', '1000'], ['4']),
        ]
        for args, spans in cases:
            with self.subTest(args=args):
                if self.calls_made():
                    os.remove(os.path.join(self.build, 'fuzz', 'calls.txt'))
                status, summary = self.fuzz(*args)
                self.assertEqual(status, 0)
                calls = self.calls()
                self.assertEqual([self.flag(call, 'max_total_time') for call in calls], [[s] for s in spans])
                runs = args[args.index('--piece-runs') + 1] if '--piece-runs' in args else '2000000'
                self.assertEqual([self.flag(call, 'runs') for call in calls], [[runs]] * len(spans))
                corpus = os.path.join(self.build, 'corpus', 'hub_incoming')
                for call in calls:
                    # Each piece goes on from the corpus the ones before it grew, and the seeds.
                    self.assertEqual(call[-2:], [corpus, 'fuzz/corpus/hub_incoming'])
                    self.assertEqual(self.flag(call, 'rss_limit_mb'), ['4096'])

    def calls_made(self):
        return os.path.exists(os.path.join(self.build, 'fuzz', 'calls.txt'))

    def test_the_summary_adds_the_pieces_up(self):
        started = time.monotonic()
        status, summary = self.fuzz('--seconds', '3', '--piece-seconds', '1')
        took = time.monotonic() - started
        self.assertEqual(status, 0)
        self.assertEqual(summary[:3], ['hub_incoming', '3000', 'executions'])
        # The executions over the run's own whole seconds (at least one), not a piece's own rate
        # (500/s): however long a loaded machine took over the run.
        whole_seconds = range(1, math.ceil(took) + 2)
        self.assertIn(int(summary[3].rstrip('/s')), [3000 // s for s in whole_seconds])
        self.assertEqual(summary[4:], ['coverage', '43', 'peak', '703', 'MB', 'ok'])

    def test_one_piece_gives_libfuzzers_own_rate(self):
        status, summary = self.fuzz('--seconds', '3')
        self.assertEqual(status, 0)
        self.assertEqual(summary, ['hub_incoming', '1000', 'executions', '500/s', 'coverage', '41',
                                   'peak', '701', 'MB', 'ok'])

    def test_a_finding_ends_the_run_with_its_piece(self):
        status, summary = self.fuzz('--seconds', '5', '--piece-seconds', '1', find_at=2)
        self.assertEqual(status, 1)
        self.assertEqual(len(self.calls()), 2)
        self.assertEqual(summary[:3], ['hub_incoming', '1000', 'executions'])
        self.assertEqual(summary[6:11], ['peak', '701', 'MB', 'FINDING', '(see'])

    def test_a_run_or_piece_without_length_is_refused(self):
        for args in (['--seconds', '0'], ['--seconds', '5', '--piece-seconds', '0'],
                     ['--seconds', '5', '--piece-minutes', 'x'], ['--seconds', '5', '--piece-runs', '0'],
                     ['--minutes', '-1']):
            with self.subTest(args=args):
                env = dict(os.environ, FUZZ_BUILD_DIR=self.build)
                run = subprocess.run([FUZZ, '--no-build', *args, 'hub_incoming'], capture_output=True,
                                     text=True, env=env, cwd=TOP, check=False)
                self.assertEqual(run.returncode, 2)
                self.assertFalse(self.calls_made())

    def test_an_option_without_its_value_is_refused(self):
        # As the length options: said on standard error, status 2, nothing run.
        for args, message in ((['--seconds', '5', '--jobs'], 'fuzz: --jobs needs a value (see --help)\n'),
                              (['--seconds', '5', '--jobs='], 'fuzz: --jobs needs a value (see --help)\n'),
                              (['--jobs', '--seconds', '5'], 'fuzz: --jobs needs a value (see --help)\n'),
                              (['--seconds', '5', '--nice'], 'fuzz: --nice needs a value (see --help)\n'),
                              (['--seconds'], 'fuzz: --seconds needs a value (see --help)\n'),
                              (['--seconds', '5', '--jobs', 'two'], 'fuzz: --jobs: not a count: two\n'),
                              (['--seconds', '5', '--nice', 'low'], 'fuzz: --nice: not a priority: low\n')):
            with self.subTest(args=args):
                env = dict(os.environ, FUZZ_BUILD_DIR=self.build)
                run = subprocess.run([FUZZ, '--no-build', *args], capture_output=True, text=True, env=env,
                                     cwd=TOP, check=False)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stderr, message)
                self.assertFalse(self.calls_made())


if __name__ == '__main__':
    unittest.main()
