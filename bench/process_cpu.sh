# Sourced by the real-window benches: the machine's load and a process's CPU time.
load() { cut -d' ' -f1 /proc/loadavg; }
now_ms() { date +%s%3N; }
# CPU time of a process in microseconds, its ended threads' included: the web process's helper
# threads come and go, and a sum over /proc/PID/task/*/schedstat loses the whole run time of a
# thread that ended. The kernel keeps this total and shows it in clock ticks (10 ms), against the
# seconds each figure spans.
tick_us=$((1000000 / $(getconf CLK_TCK)))
run_time() { awk -v tick="$tick_us" '{ sub(/^.*\) /, ""); printf "%d", ($12 + $13) * tick }' /proc/"$1"/stat; }
