"""The window backgrounds: main window, submit dialog, result dialogs."""

from skin_base import *  # noqa: F401,F403 (palette and helpers)


# ----------------------------------------------------------- backgrounds ---

PANEL_INSET = 14
HEADER_BOTTOM = 76


def window_frame(width, height, inset, radius, header_bottom=None, shadow=6):
    """A rounded panel whose soft shadow and faint glow fade out towards the
    image edge, so the window reads on dark and light desktops alike."""
    x, y, w, h = inset, inset, width - 2 * inset, height - 2 * inset
    defs = [blur("shadow", shadow), blur("glow", shadow * 0.6),
            f'<clipPath id="panelClip"><rect x="{x}" y="{y}" width="{w}" height="{h}" '
            f'rx="{radius}"/></clipPath>',
            linear("header", [(0, NAVY_0, 1), (0.55, NAVY_1, 1), (1, NAVY_2, 1)], 0, 0, 1, 0.4),
            linear("accentLine", [(0, CYAN, 1), (1, BLUE, 1)], 0, 0, 1, 0),
            linear("body", [(0, "#F7F9FD", 1), (1, "#EBF0F8", 1)]),
            mark_defs()]
    under = [
        f'<rect x="{x}" y="{y + shadow * 0.5}" width="{w}" height="{h}" rx="{radius}" '
        f'fill="#000000" fill-opacity="0.42" filter="url(#shadow)"/>',
        f'<rect x="{x - 1}" y="{y - 1}" width="{w + 2}" height="{h + 2}" rx="{radius + 1}" '
        f'fill="none" stroke="#6FB6FF" stroke-opacity="0.45" stroke-width="2" filter="url(#glow)"/>',
    ]
    inside = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#body)"/>']
    if header_bottom is not None:
        hb = header_bottom
        inside += [
            f'<rect x="{x}" y="{y}" width="{w}" height="{hb - y}" fill="url(#header)"/>',
            # Two faint slanted bands give the title strip some depth.
            f'<polygon points="{x + w * 0.52},{y} {x + w * 0.70},{y} {x + w * 0.62},{hb} '
            f'{x + w * 0.44},{hb}" fill="#FFFFFF" fill-opacity="0.035"/>',
            f'<polygon points="{x + w * 0.74},{y} {x + w * 0.80},{y} {x + w * 0.72},{hb} '
            f'{x + w * 0.66},{hb}" fill="#FFFFFF" fill-opacity="0.05"/>',
            f'<rect x="{x}" y="{hb - 2}" width="{w}" height="2" fill="url(#accentLine)"/>',
        ]
    frame_open = "\n".join(under) + f'\n<g clip-path="url(#panelClip)">\n' + "\n".join(inside)
    frame_close = (f'\n</g>\n<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" '
                   f'rx="{radius - 0.5}" fill="none" stroke="#FFFFFF" stroke-opacity="0.22"/>')
    return "".join(defs), frame_open, frame_close


def title_bar():
    y_mid = (PANEL_INSET + HEADER_BOTTOM) / 2
    return "\n".join([
        chip_mark(PANEL_INSET + 34, y_mid, 32),
        text(PANEL_INSET + 60, y_mid + 7, "Quellor", 20, "#FFFFFF", "bold", family=LATIN),
        text(PANEL_INSET + 136, y_mid + 7, "电脑配置检测器", 18, "#DCE6FF"),
    ])


def main_background():
    width, height = 715, 509
    defs, frame_open, frame_close = window_frame(width, height, PANEL_INSET, 16, HEADER_BOTTOM)
    defs += (linear("ring", [(0, BLUE, 0.9), (1, CYAN, 0.9)], 0, 0, 1, 1)
             + linear("halo", [(0, "#DCE8FF", 1), (1, "#F2F6FD", 0)], 0, 0, 0, 1)
             + '<radialGradient id="disc"><stop offset="0" stop-color="#DDE9FF"/>'
               '<stop offset="1" stop-color="#DDE9FF" stop-opacity="0"/></radialGradient>')
    # The left half: a chip inside scanning rings with the four things the
    # run looks at around it.
    cx, cy = 215, 285
    art = [
        f'<circle cx="{cx}" cy="{cy}" r="150" fill="url(#disc)"/>',
        f'<circle cx="{cx}" cy="{cy}" r="118" fill="none" stroke="#C9D8F2" stroke-width="1.5"/>',
        f'<circle cx="{cx}" cy="{cy}" r="92" fill="none" stroke="#B4C9EE" stroke-width="1.5" '
        f'stroke-dasharray="4 7"/>',
        f'<path d="M {cx + 118} {cy} A 118 118 0 0 0 {cx} {cy - 118}" fill="none" '
        f'stroke="url(#ring)" stroke-width="4" stroke-linecap="round"/>',
        f'<path d="M {cx - 92} {cy} A 92 92 0 0 0 {cx} {cy + 92}" fill="none" '
        f'stroke="url(#ring)" stroke-width="3" stroke-linecap="round"/>',
        chip_mark(cx, cy, 104),
    ]
    badges = [("处理器", cx - 150, cy - 92), ("显卡", cx + 96, cy - 118),
              ("内存", cx - 160, cy + 84), ("操作系统", cx + 84, cy + 100)]
    for label, bx, by in badges:
        bw = 26 + 13 * len(label)
        art.append(f'<rect x="{bx}" y="{by}" width="{bw}" height="26" rx="13" fill="#FFFFFF" '
                   f'stroke="{CARD_LINE}"/>')
        art.append(f'<circle cx="{bx + 13}" cy="{by + 13}" r="4" fill="{BLUE}"/>')
        art.append(text(bx + 22, by + 18, label, 13, INK))
    sx, sy = MAIN_START
    info = [
        text(sx, 170, "一键检测电脑配置", 24, INK, "bold"),
        f'<rect x="{sx}" y="184" width="36" height="3" rx="1.5" fill="url(#accentLine)"/>',
        text(sx, 216, "自动识别处理器、显卡、内存与系统，", 13, MUTED),
        text(sx, 238, "核对无误后提交至 Quellor 官方网站。", 13, MUTED),
        text(sx + 211 / 2, sy + 54 + 28, "检测约需数秒，请稍候", 12, "#8A94AB", anchor="middle"),
        f'<rect x="{PANEL_INSET + 24}" y="452" width="{width - 2 * PANEL_INSET - 48}" height="1" '
        f'fill="{CARD_LINE}"/>',
        text(PANEL_INSET + 24, 477, "Quellor 玩家硬件配置调查", 12, "#8A94AB"),
        text(width - PANEL_INSET - 24, 477, "v1.0", 12, "#A3ACBF", anchor="end", family=LATIN),
    ]
    body = "\n".join([frame_open, title_bar(), *art, *info, frame_close])
    return svg(width, height, body, defs)


def submit_background():
    width, height = 715, 509
    defs, frame_open, frame_close = window_frame(width, height, PANEL_INSET, 16, HEADER_BOTTOM)
    defs += linear("field", [(0, "#1E2846", 1), (1, FIELD, 1)])
    card_x, card_y, card_r = 44, 150, 671
    email_x, email_y, email_w, email_h = EMAIL_FIELD
    phone_x, phone_y, phone_w, phone_h = PHONE_FIELD
    card_b = phone_y + phone_h + 19
    caption_right = SUMMARY_LINES[0][0] - 10
    parts = [frame_open, title_bar()]
    # Heading of the body.
    parts += [
        f'<circle cx="62" cy="112" r="11" fill="{GREEN}"/>',
        f'<path d="M 56.5 112.5 L 60.5 116.5 L 67.5 108" fill="none" stroke="#FFFFFF" '
        f'stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>',
        text(82, 119, "检测完成", 19, INK, "bold"),
        text(166, 118, "请核对以下配置，填写联系方式后提交", 13, MUTED),
    ]
    # One card holds the four summary lines and the two entry fields.
    parts.append(f'<rect x="{card_x}" y="{card_y}" width="{card_r - card_x}" '
                 f'height="{card_b - card_y}" rx="10" fill="{CARD}" stroke="{CARD_LINE}"/>')
    # A summary line's text hangs from its top-left corner; 14 px glyphs put
    # its baseline about 14 px lower, and the captions share that baseline.
    captions = ["处理器", "显卡", "内存", "操作系统"]
    for i, ((lx, ly, lw, lh), caption) in enumerate(zip(SUMMARY_LINES, captions)):
        parts.append(text(caption_right, ly + 14, caption, 14, MUTED, anchor="end"))
        if i + 1 < len(SUMMARY_LINES):
            next_top = SUMMARY_LINES[i + 1][1]
            sep = round((ly + 20 + next_top) / 2)
            parts.append(f'<rect x="{caption_right - 70}" y="{sep}" width="{card_r - 20 - caption_right + 70}" '
                         f'height="1" fill="{ROW_LINE}"/>')
    divider = round((SUMMARY_LINES[3][1] + 20 + email_y) / 2) - 2
    parts.append(f'<rect x="{card_x}" y="{divider}" width="{card_r - card_x}" height="1" '
                 f'fill="{CARD_LINE}"/>')
    # Section labels in the card's left column.
    parts += [
        f'<rect x="64" y="{SUMMARY_LINES[0][1] + 1}" width="3" height="16" rx="1.5" fill="{BLUE}"/>',
        text(74, SUMMARY_LINES[0][1] + 15, "硬件配置", 15, INK, "bold"),
        f'<rect x="64" y="{email_y + 3}" width="3" height="16" rx="1.5" fill="{BLUE}"/>',
        text(74, email_y + 17, "联系方式", 15, INK, "bold"),
    ]
    # Entry fields: dark boxes under the white centred text of 1019 and 1010.
    box_x = min(email_x, phone_x) - 4
    box_r = max(email_x + email_w, phone_x + phone_w) + 3
    for (fx, fy, fw, fh), caption in ((EMAIL_FIELD, "邮箱"), (PHONE_FIELD, "手机号码")):
        parts.append(f'<rect x="{box_x + 0.5}" y="{fy - 4.5}" width="{box_r - box_x - 1}" '
                     f'height="{fh + 9}" rx="6" fill="url(#field)" stroke="{FIELD_LINE}"/>')
        parts.append(f'<rect x="{box_x + 6}" y="{fy - 3}" width="{box_r - box_x - 12}" height="1" '
                     f'fill="#000000" fill-opacity="0.25"/>')
        parts.append(text(caption_right, fy + fh / 2 + 5, caption, 14, MUTED, anchor="end"))
    parts.append(text((card_x + card_r) / 2, 480, "提交后，以上配置与联系方式将发送至 Quellor 官方网站",
                      12, "#8A94AB", anchor="middle"))
    parts.append(frame_close)
    return svg(width, height, "\n".join(parts), defs)


def result_background(outcome):
    """The result dialog's background for "success", "timeout" (the failure
    dialog after the 80-second wait) or "unreachable" (the failure dialog
    when the request got no answer at all)."""
    width, height = 353, 185
    inset = 10
    defs, frame_open, frame_close = window_frame(width, height, inset, 12, None, shadow=4)
    parts = [frame_open, f'<rect x="{inset}" y="{inset}" width="{width - 2 * inset}" height="4" '
                         f'fill="url(#accentLine)"/>']
    # Every line starts at the same left edge as the icon.
    left = 26
    icon_cx, icon_cy = left + 13, 46
    title_x = left + 34
    if outcome == "success":
        parts += [
            f'<circle cx="{icon_cx}" cy="{icon_cy}" r="13" fill="{GREEN}"/>',
            f'<path d="M {icon_cx - 6} {icon_cy + 0.5} L {icon_cx - 1.5} {icon_cy + 5} '
            f'L {icon_cx + 6.5} {icon_cy - 4.5}" fill="none" stroke="#FFFFFF" stroke-width="2.6" '
            f'stroke-linecap="round" stroke-linejoin="round"/>',
            text(title_x, icon_cy + 7, "配置提交成功，感谢参与！", 18, INK, "bold"),
            # The link button (63 x 19) sits at (80, 80) inside this sentence.
            text(OK_LINK[0] - 2, OK_LINK[1] + 14, "欢迎访问", 13, MUTED, anchor="end"),
            text(OK_LINK[0] + 63 + 2, OK_LINK[1] + 14, "了解游戏最新动态；", 13, MUTED),
            text(left, 116, "点击“确定”关闭本窗口。", 13, MUTED),
        ]
    else:
        title, explanation = {
            "timeout": ("提交超时", "未能在规定时间内确认提交结果。"),
            "unreachable": ("无法连接官方网站", "请检查网络后重试。"),
        }[outcome]
        parts += [
            f'<circle cx="{icon_cx}" cy="{icon_cy}" r="13" fill="{AMBER}"/>',
            f'<rect x="{icon_cx - 1.4}" y="{icon_cy - 7.5}" width="2.8" height="10" rx="1.4" '
            f'fill="#FFFFFF"/>',
            f'<circle cx="{icon_cx}" cy="{icon_cy + 6.5}" r="1.7" fill="#FFFFFF"/>',
            text(title_x, icon_cy + 7, title, 18, INK, "bold"),
            text(left, 88, explanation, 13, MUTED),
            text(left, 110, "点击“重新提交”再试一次，或“放弃”退出。", 13, MUTED),
        ]
    parts.append(frame_close)
    return svg(width, height, "\n".join(parts), defs)
