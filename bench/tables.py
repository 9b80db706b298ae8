"""The benchmark tables as docs/performance.md shows them: markdown rows of medians with their
ranges, ratios and verdicts. A figure that could not be taken prints as MISSING; a ratio that does
not apply (no round where both were taken, or the reference's figure is 0) prints as NONE."""

from stats import median, present

MISSING = "missing"
NONE = "–"


def median_range(values, fmt="{:.0f}"):
    """The median with its range, "12 (10–15)"; one value alone; MISSING without any."""
    values = present(values)
    if not values:
        return MISSING
    m = fmt.format(median(values))
    if len(values) == 1:
        return m
    return f"{m} ({fmt.format(min(values))}–{fmt.format(max(values))})"


def ratio_cell(ratios):
    return median_range(ratios, "{:.2f}") + " x" if ratios else NONE


def verdict(ok):
    """True: the goal holds; False: it is missed; None: a figure it needs is missing."""
    if ok is None:
        return MISSING
    return "holds" if ok else "**missed**"


def number(value, fmt):
    return MISSING if value is None else fmt.format(value)


def markdown(head, rows):
    """The table's lines: the head, the rule, a line a row."""
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)
