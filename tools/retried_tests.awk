# awk -v keep=LINES -f retried_tests.awk CTEST_LOG...
# Reads ctest logs run with --repeat until-pass and --output-on-failure;
# prints each test that failed and then passed, with the last lines of
# what its first failure printed.
function flush() {
  if (cur != "") { text[cur] = buf; cur = "" }
}
/^ *Start +[0-9]+: / { flush(); next }
/^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: [^ ]+ / {
  flush()
  name = $0
  sub(/^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: /, "", name)
  sub(/ .*/, "", name)
  if ($0 ~ / Passed +[0-9.]+ sec/) {
    if ((name in first) && !(name in passed)) { passed[name] = 1; order[++count] = name }
  } else if (!(name in first)) {
    first[name] = $0; cur = name; buf = ""
  }
  next
}
/^(The following tests FAILED|[0-9]+% tests passed|Total Test time)/ { flush(); next }
cur != "" { buf = buf $0 "\n" }
END {
  flush()
  for (i = 1; i <= count; ++i) {
    name = order[i]
    line = first[name]
    sub(/^ *([0-9]+\/[0-9]+ +)?/, "", line)
    print "-- " line ", then passed"
    n = split(text[name], lines, "\n")
    while (n > 0 && lines[n] ~ /^[ \t]*$/) --n
    from = n - keep + 1
    if (from < 1) from = 1
    if (from > 1) print "   (last " keep " of " n " lines)"
    for (j = from; j <= n; ++j) print "   | " lines[j]
  }
}
