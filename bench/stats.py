"""The statistics the benchmark tables are made of.

A figure that could not be taken is None; every function here leaves it out, and returns None
where nothing is left, so that a table prints it as missing.
"""

import statistics


def present(values):
    return [v for v in values if v is not None]


def median(values):
    values = present(values)
    return statistics.median(values) if values else None


def maximum(values):
    values = present(values)
    return max(values) if values else None


def minimum(values):
    values = present(values)
    return min(values) if values else None


def ratios(ours, theirs):
    """The ratio of each round where both figures were taken (and the reference's is not 0)."""
    return [a / b for a, b in zip(ours, theirs) if a is not None and b]


def holds(value, test):
    """test(value), or None when the value is missing."""
    return None if value is None else test(value)
