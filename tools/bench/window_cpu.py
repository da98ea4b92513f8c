#!/usr/bin/env python3
"""The processor time of a frame in a window against the same frames drawn headless.

Plays the seeded autoplay for the same number of frames three times per round, in rotating order:
in a window (paced to the game's 60 frames a second, as a player sees it), headless and paced the
same (`--headless --paced`), and headless as fast as it can. It prints each run's processor time
per frame (user + system, the game's process and its rasteriser threads), the ratio of the window
to each headless run, and last the median of the paired ratios window / headless paced as
"ratio: X.XX": what the window itself adds to the same frames at the same pace (the wait, the swap
to the window). A pacer that spins shows at once. Against the unpaced run the ratio also holds
what merely sleeping between frames costs the next one (on a shared machine, other processes
evict its caches meanwhile), which no pacer can avoid.

Needs a display: give DISPLAY, or --xvfb N to start Xvfb on display :N for the run.

  tools/bench/window_cpu.py build/release/app/fizz --xvfb 16 --frames 600 --rounds 3
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def cpu_of(command, env):
    """Runs `command` and returns the processor seconds it used (it and its threads)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit(f"window_cpu: {' '.join(command)} failed ({result.returncode}): {result.stderr.strip()[-500:]}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("fizz", help="the game's executable")
    parser.add_argument("--frames", type=int, default=600, help="frames per run (default 600: 10 s in the window)")
    parser.add_argument("--rounds", type=int, default=3, help="paired runs (default 3)")
    parser.add_argument("--xvfb", type=int, metavar="N", help="start Xvfb on display :N for the run")
    parser.add_argument("--window", default="540x960", help="window size (default 540x960)")
    args = parser.parse_args()

    env = dict(os.environ)
    xvfb = None
    if args.xvfb is not None:
        xvfb = subprocess.Popen(["Xvfb", f":{args.xvfb}", "-screen", "0", "1920x2160x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = f":{args.xvfb}"
        time.sleep(1.0)
        if xvfb.poll() is not None:
            sys.exit(f"window_cpu: Xvfb could not start on :{args.xvfb}")
    elif not env.get("DISPLAY"):
        sys.exit("window_cpu: no DISPLAY; give --xvfb N to start Xvfb")
    env.pop("SDL_VIDEODRIVER", None)

    data = tempfile.mkdtemp(prefix="fizz-window-cpu-")
    try:
        ratios, unpaced = [], []
        names = ["window", "paced", "headless"]
        for round_ in range(args.rounds):
            seconds = {}
            sides = names[round_ % 3:] + names[:round_ % 3]
            for side in sides:
                folder = os.path.join(data, f"{side}-{round_}")
                # A headless run draws only when it is asked for a picture; both sides write one.
                command = [args.fizz, "--autoplay", "--seed", "7", "--mute", "--frames", str(args.frames),
                           "--window", args.window, "--data-dir", folder,
                           "--screenshot", os.path.join(data, f"{side}-{round_}.png")]
                side_env = dict(env)
                if side != "window":
                    command[1:1] = ["--headless"] + (["--paced"] if side == "paced" else [])
                    side_env["SDL_VIDEODRIVER"] = "offscreen"
                seconds[side] = cpu_of(command, side_env)
            ms = {side: 1000 * s / args.frames for side, s in seconds.items()}
            ratios.append(seconds["window"] / seconds["paced"])
            unpaced.append(seconds["window"] / seconds["headless"])
            print(f"round {round_ + 1}: processor time per frame: window {ms['window']:.2f} ms, headless paced "
                  f"{ms['paced']:.2f} ms, headless unpaced {ms['headless']:.2f} ms; window / paced "
                  f"{ratios[-1]:.2f}, window / unpaced {unpaced[-1]:.2f}", flush=True)
        print(f"window / headless unpaced, median: {statistics.median(unpaced):.2f}")
        print(f"ratio: {statistics.median(ratios):.2f}")
    finally:
        shutil.rmtree(data, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
