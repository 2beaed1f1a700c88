#!/usr/bin/env python3
"""scripts/bench-smoke with stand-ins for the benchmark programs: each program runs once, briefly,
with fixed iteration counts cut to one; the pass fails when a program reports a case that ended
with an error, exits with another status than 0, does not finish in time, stops part-way through
its report or reports no case, and names the program and the reason; the others still run."""
import json
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, '..', '..'))
SMOKE = os.path.join(TOP, 'scripts', 'bench-smoke')

# A benchmark program: notes its arguments and the smoke setting in calls.txt beside it, copies
# the report its name.json beside it holds (as Google Benchmark writes one with --benchmark_out),
# sleeps its name.sleep's seconds when there is one, and exits with the status of its name.status.
STAND_IN = r'''#!/usr/bin/env bash
me=$0
here=$(dirname "$me")
echo "$(basename "$me") smoke=${BREVANTO_BENCH_SMOKE:-} $*" >>"$here/calls.txt"
for arg in "$@"; do
  case "$arg" in
    --benchmark_out=*) out=${arg#*=} ;;
  esac
done
if [ -f "$me.sleep" ]; then
  sleep "$(cat "$me.sleep")"
fi
cp "$me.json" "$out"
exit "$(cat "$me.status" 2>/dev/null || echo 0)"
'''


def case(name, **more):
    return dict({'name': name, 'run_name': name, 'run_type': 'iteration', 'iterations': 1,
                 'real_time': 1.5, 'cpu_time': 1.2, 'time_unit': 'ms'}, **more)


def report(behaviour):
    runs = [case('BM_First'), case('BM_Second')]
    if behaviour == 'error':
        runs[1] = case('BM_Second', error_occurred=True, error_message='unexpected first screen')
    if behaviour == 'none':
        runs = []
    text = json.dumps({'context': {'library_build_type': 'release'}, 'benchmarks': runs}, indent=2)
    # A program that stopped part-way leaves the report as far as it got.
    return text[:len(text) // 2] if behaviour == 'crash' else text


class BenchSmoke(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.build, 'bench'))

    def tearDown(self):
        shutil.rmtree(self.build)

    def program(self, name, behaviour='ok'):
        path = os.path.join(self.build, 'bench', name)
        with open(path, 'w', encoding='utf-8') as file:
            file.write(STAND_IN)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        with open(path + '.json', 'w', encoding='utf-8') as file:
            file.write(report(behaviour))
        status = {'status': '3', 'crash': '139'}.get(behaviour)
        if status:
            with open(path + '.status', 'w', encoding='utf-8') as file:
                file.write(status)
        if behaviour == 'hang':
            with open(path + '.sleep', 'w', encoding='utf-8') as file:
                file.write('60')

    def smoke(self, *args):
        env = dict(os.environ, BUILD_DIR=self.build)
        env.pop('BREVANTO_BENCH_SMOKE', None)
        run = subprocess.run([SMOKE, '--no-build', *args], capture_output=True, text=True, env=env,
                             cwd=TOP, check=False)
        return run.returncode, run.stdout.splitlines()

    def calls(self):
        with open(os.path.join(self.build, 'bench', 'calls.txt'), encoding='utf-8') as file:
            return [line.split() for line in file]

    def test_every_program_runs_once_briefly(self):
        self.program('benchmarks')
        self.program('startup_bench')
        status, lines = self.smoke()
        self.assertEqual(status, 0)
        # Each program's line: its name, its cases, its seconds, ok.
        self.assertEqual([line.split()[:3] + line.split()[4:] for line in lines[1:3]],
                         [['benchmarks', '2', 'cases', 's', 'ok'], ['startup_bench', '2', 'cases', 's', 'ok']])
        calls = self.calls()
        self.assertEqual([call[:2] for call in calls], [['benchmarks', 'smoke=1'], ['startup_bench', 'smoke=1']])
        for call in calls:
            self.assertIn('--benchmark_min_time=0.01', call)
            self.assertIn('--benchmark_out_format=json', call)

    def test_a_program_that_does_not_run_as_it_should_fails_the_pass(self):
        cases = [
            # (behaviour, the reason printed under the program's line)
            ('error', ['BM_Second: unexpected first screen']),
            ('status', ['exit status 3']),
            ('crash', ['exit status 139', 'no complete report']),
            ('none', ['no case ran']),
            ('hang', ['did not finish within 2 s', 'no complete report']),
        ]
        for behaviour, reasons in cases:
            with self.subTest(behaviour=behaviour):
                shutil.rmtree(os.path.join(self.build, 'bench'))
                os.makedirs(os.path.join(self.build, 'bench'))
                self.program('a_bench', behaviour)
                self.program('b_bench')
                status, lines = self.smoke('--timeout', '2')
                self.assertEqual(status, 1)
                failed = lines[1].split()
                self.assertEqual(failed[0], 'a_bench')
                self.assertIn('FAILED', failed)
                self.assertEqual([line.strip() for line in lines[2:2 + len(reasons)]], reasons)
                # The program after it still ran, and passed.
                self.assertEqual(lines[2 + len(reasons)].split()[0::5], ['b_bench', 'ok'])

    def test_options_it_cannot_use_are_refused(self):
        self.program('benchmarks')
        for args in (['--timeout', '0'], ['--timeout', 'x'], ['--fast']):
            with self.subTest(args=args):
                status, _ = self.smoke(*args)
                self.assertEqual(status, 2)
        self.assertFalse(os.path.exists(os.path.join(self.build, 'bench', 'calls.txt')))


if __name__ == '__main__':
    unittest.main()
