"""The module checks' report: a line for each check, ok or FAIL, and the number of failures at the end."""

failures = []


def check(cond, what):
    print(('ok   ' if cond else 'FAIL ') + what)
    if not cond:
        failures.append(what)


def finish():
    """Prints the number of failed checks and returns the exit code."""
    print(f'{len(failures)} failed')
    return 1 if failures else 0
