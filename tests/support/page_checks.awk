# Helpers for the printing tests' measurements of a printed page: rounding
# half to even as GDI's and Qt's device arithmetic does, and one line per
# measured value against what was expected, setting bad when it is off.
function half_even(x,  f, r) { f = int(x); r = x - f; return r > 0.5 ? f + 1 : r < 0.5 ? f : f + f % 2 }
function abs(x) { return x < 0 ? -x : x }
function check(what, got, want, tol,  form) {
  ok = abs(got - want) <= tol
  form = tol < 0.1 ? "%.4f" : "%.1f"
  printf "  %-34s %10s  expected %10s  +-%-6s  %s\n", what, sprintf(form, got), sprintf(form, want),
         sprintf(form, tol), ok ? "ok" : "WRONG"
  if (!ok) bad = 1
}
