#!/bin/sh
# Runs a command on the virtual X screen that xvfb-run made, under openbox, once openbox has taken
# the screen (it names its window on the root window).
openbox >/dev/null 2>&1 &
wm=$!
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  kill -0 $wm 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
  sleep 0.05
done
"$@"
status=$?
kill $wm
exit $status
