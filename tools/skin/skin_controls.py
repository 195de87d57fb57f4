"""Buttons in their states, the close button, the busy button and the
frames of the detecting animation."""

from skin_base import *  # noqa: F401,F403 (palette and helpers)


# --------------------------------------------------------------- buttons ---

# Each state is (top colour, bottom colour, text colour, gloss, sink, glow):
# hover brightens and glows, pressed darkens and sinks by one pixel.
PRIMARY = {
    "normal": ("#3C86FF", "#1F5FE0", "#FFFFFF", 0.22, 0, 0.0),
    "hover": ("#5CA2FF", "#2C74F5", "#FFFFFF", 0.30, 0, 0.55),
    "pressed": ("#1C55C8", "#15429E", "#E3ECFF", 0.0, 1, 0.0),
}
SECONDARY = {
    "normal": ("#FFFFFF", "#EEF2F8", "#4A5672", 0.0, 0, 0.0),
    "hover": ("#F3F8FF", "#E1ECFF", BLUE_DARK, 0.0, 0, 0.35),
    "pressed": ("#D9E3F4", "#CBD8EE", "#3A4766", 0.0, 1, 0.0),
}
BUSY = {
    "normal": ("#8D9BBB", "#74839F", "#FFFFFF", 0.18, 0, 0.0),
    "hover": ("#9AA8C6", "#7F8EAB", "#FFFFFF", 0.22, 0, 0.3),
    "pressed": ("#6E7C98", "#5C6984", "#EEF1F7", 0.0, 1, 0.0),
}


def pill_button(width, height, label, state, style, font_size, radius=None, outline=None,
                icon=None, margin=2):
    top, bottom, ink, gloss, sink, glow = style[state]
    x, y = margin, margin
    w, h = width - 2 * margin, height - 2 * margin - 1
    r = h / 2 if radius is None else radius
    defs = (linear("fill", [(0, top, 1), (1, bottom, 1)])
            + linear("gloss", [(0, "#FFFFFF", gloss), (1, "#FFFFFF", 0)])
            + blur("soft", 1.2))
    parts = []
    if sink == 0:
        # A shadow one pixel below; hover adds a coloured glow around it.
        parts.append(f'<rect x="{x}" y="{y + 1.2}" width="{w}" height="{h}" rx="{r}" '
                     f'fill="#0B1A3A" fill-opacity="0.28" filter="url(#soft)"/>')
    if glow:
        parts.append(f'<rect x="{x - 0.5}" y="{y - 0.5}" width="{w + 1}" height="{h + 1}" rx="{r + 0.5}" '
                     f'fill="none" stroke="{CYAN if style is not SECONDARY else BLUE}" '
                     f'stroke-opacity="{glow}" stroke-width="1.6" filter="url(#soft)"/>')
    by = y + sink
    parts.append(f'<rect x="{x}" y="{by}" width="{w}" height="{h}" rx="{r}" fill="url(#fill)"/>')
    if gloss:
        parts.append(f'<rect x="{x + 1}" y="{by + 1}" width="{w - 2}" height="{h / 2}" rx="{r - 1}" '
                     f'fill="url(#gloss)"/>')
    if sink:
        parts.append(f'<rect x="{x + 0.5}" y="{by + 0.5}" width="{w - 1}" height="{h - 1}" rx="{r - 0.5}" '
                     f'fill="none" stroke="#000000" stroke-opacity="0.18"/>')
    if outline:
        parts.append(f'<rect x="{x + 0.5}" y="{by + 0.5}" width="{w - 1}" height="{h - 1}" rx="{r - 0.5}" '
                     f'fill="none" stroke="{outline[state]}"/>')
    cx = width / 2
    cy = by + h / 2
    content = []
    if icon:
        content.append(icon(ink))
    content.append(text(cx + (10 if icon else 0), cy + font_size * 0.36, label, font_size, ink,
                        "bold", anchor="middle"))
    parts += content
    return defs, "\n".join(parts)


def button_svg(width, height, *args, **kwargs):
    defs, body = pill_button(width, height, *args, **kwargs)
    return svg(width, height, body, defs)


def start_icon(cx, cy):
    def draw(ink):
        return (f'<circle cx="{cx}" cy="{cy}" r="9" fill="none" stroke="{ink}" stroke-width="2.2"/>'
                f'<path d="M {cx - 2.5} {cy - 4.5} L {cx + 4.5} {cy} L {cx - 2.5} {cy + 4.5} Z" '
                f'fill="{ink}"/>')
    return draw


def close_button(hover):
    size = 37
    c = size / 2
    defs = blur("soft", 1.0)
    if hover:
        disc = (f'<circle cx="{c}" cy="{c + 0.8}" r="14" fill="#000000" fill-opacity="0.3" '
                f'filter="url(#soft)"/><circle cx="{c}" cy="{c}" r="14" fill="#E5484D"/>')
        ink = "#FFFFFF"
    else:
        disc = (f'<circle cx="{c}" cy="{c}" r="14" fill="#FFFFFF" fill-opacity="0.10" '
                f'stroke="#FFFFFF" stroke-opacity="0.28"/>')
        ink = "#E4EBFA"
    d = 5
    cross = (f'<path d="M {c - d} {c - d} L {c + d} {c + d} M {c + d} {c - d} L {c - d} {c + d}" '
             f'stroke="{ink}" stroke-width="2.2" stroke-linecap="round"/>')
    return svg(size, size, disc + cross, defs)


def busy_button(state, out_width=213, out_height=41):
    """The busy button: muted, with a spinner arc; it does nothing when
    clicked, so its states change only slightly."""
    def spinner(ink):
        cx, cy = 213 / 2 - 36, 19 + (1 if state == "pressed" else 0)
        return (f'<circle cx="{cx}" cy="{cy}" r="7" fill="none" stroke="{ink}" stroke-opacity="0.35" '
                f'stroke-width="2.2"/><path d="M {cx} {cy - 7} A 7 7 0 0 1 {cx + 7} {cy}" fill="none" '
                f'stroke="{ink}" stroke-width="2.2" stroke-linecap="round"/>')
    defs, body = pill_button(213, 41, "提交中…", state, BUSY, 16, icon=spinner)
    if (out_width, out_height) != (213, 41):
        # Drawn at 213 x 41 and squeezed into the stored size, so that the
        # kit's stretch back to 213 x 41 shows it undistorted.
        body = (f'<g transform="scale({out_width / 213} {out_height / 41})">{body}</g>')
    return svg(out_width, out_height, body, defs)


def detecting_frame(frame):
    width, height = 211, 54
    x, y, w, h = 2, 2, width - 4, height - 5
    r = h / 2
    shift = frame * 8
    defs = (linear("fill", [(0, "#2165E8", 1), (1, "#1747B0", 1)])
            + linear("gloss", [(0, "#FFFFFF", 0.18), (1, "#FFFFFF", 0)])
            + blur("soft", 1.2)
            + f'<pattern id="stripes" width="24" height="{height}" patternUnits="userSpaceOnUse" '
              f'patternTransform="translate({shift} 0)">'
              f'<polygon points="0,{height} 12,{height} 24,0 12,0" fill="#FFFFFF" fill-opacity="0.10"/>'
              f'</pattern>'
            + f'<clipPath id="pill"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"/></clipPath>')
    dots = "".join(
        f'<circle cx="{143 + i * 9}" cy="{y + h / 2 + 4}" r="2.4" fill="#FFFFFF" '
        f'fill-opacity="{1.0 if i <= frame else 0.3}"/>' for i in range(3))
    body = "\n".join([
        f'<rect x="{x}" y="{y + 1.2}" width="{w}" height="{h}" rx="{r}" fill="#0B1A3A" '
        f'fill-opacity="0.28" filter="url(#soft)"/>',
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#fill)"/>',
        f'<g clip-path="url(#pill)"><rect x="{x}" y="{y}" width="{w}" height="{h}" '
        f'fill="url(#stripes)"/></g>',
        f'<rect x="{x + 1}" y="{y + 1}" width="{w - 2}" height="{h / 2}" rx="{r - 1}" fill="url(#gloss)"/>',
        # The run has no progress to report, so the spinner only turns.
        f'<g transform="rotate({frame * 120} 58 {y + h / 2})">'
        f'<circle cx="58" cy="{y + h / 2}" r="9" fill="none" stroke="#FFFFFF" stroke-opacity="0.3" '
        f'stroke-width="2.4"/>'
        f'<path d="M 58 {y + h / 2 - 9} A 9 9 0 0 1 67 {y + h / 2}" fill="none" stroke="#FFFFFF" '
        f'stroke-width="2.4" stroke-linecap="round"/></g>',
        text(76, y + h / 2 + 7, "检测中", 20, "#FFFFFF", "bold"),
        dots,
    ])
    return svg(width, height, body, defs)


def link_button(state):
    width, height = 63, 19
    ink = {"normal": BLUE_DARK, "hover": BLUE, "pressed": BLUE_DEEP}[state]
    back = {"normal": "", "hover": f'<rect x="0" y="0" width="{width}" height="{height}" rx="4" '
                                   f'fill="{BLUE}" fill-opacity="0.10"/>',
            "pressed": f'<rect x="0" y="0" width="{width}" height="{height}" rx="4" '
                       f'fill="{BLUE}" fill-opacity="0.22"/>'}[state]
    sink = 1 if state == "pressed" else 0
    body = (back + text(width / 2, 14 + sink, "官方网站", 13, ink, "bold", anchor="middle")
            + f'<rect x="5" y="{16 + sink}" width="{width - 10}" height="1" fill="{ink}" '
              f'fill-opacity="{0.9 if state != "normal" else 0.55}"/>')
    return svg(width, height, body)
