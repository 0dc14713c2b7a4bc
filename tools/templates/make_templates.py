#!/usr/bin/env python3
"""Writes the print templates of data/templates as flat ODF (.fodt / .fods).

The committed files are the source of truth: this script made their first
version and can make them again after a change here, but hand edits to the
files are fine as long as the placeholders and bookmarks stay intact.

    python3 tools/templates/make_templates.py [outdir]

Placeholders ("$组$字段$") are written as plain text inside one text run, never
split by formatting, so that a search-and-replace finds them whole.
"""
import os
import sys
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = "宋体"

NS = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
    'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
    'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
)

CN = ["一", "二", "三", "四", "五", "六", "七", "八", "九", "十"]


def font_props(size, bold=False, underline=False):
    weight = ' fo:font-weight="bold" style:font-weight-asian="bold"' if bold else ""
    under = (' style:text-underline-style="solid" style:text-underline-width="auto"'
             ' style:text-underline-color="font-color"') if underline else ""
    return (f'<style:text-properties style:font-name="{FONT}" fo:font-size="{size}pt"'
            f' style:font-name-asian="{FONT}" style:font-size-asian="{size}pt"'
            f' style:font-name-complex="{FONT}" style:font-size-complex="{size}pt"{weight}{under}/>')


# ---------------------------------------------------------------- word processor

# Paragraph styles shared by every document: name -> (size, bold, paragraph properties)
PARA_STYLES = {
    "Title": (22, True, 'fo:text-align="center" fo:margin-top="0cm" fo:margin-bottom="0.6cm"'),
    "Subtitle": (16, True, 'fo:text-align="center" fo:margin-top="0cm" fo:margin-bottom="0.4cm"'),
    "Heading": (14, True, 'fo:margin-top="0.4cm" fo:margin-bottom="0.2cm" fo:keep-with-next="always"'),
    "Body": (12, False, 'fo:text-align="justify" fo:text-indent="24pt" fo:line-height="150%"'),
    "Plain": (12, False, 'fo:line-height="150%"'),
    "Note": (10.5, False, 'fo:line-height="130%"'),
    "Right": (12, False, 'fo:text-align="end" fo:line-height="150%"'),
    "Center": (12, False, 'fo:text-align="center"'),
    "Cell": (10.5, False, 'fo:text-align="start"'),
    "CellCenter": (10.5, False, 'fo:text-align="center"'),
    "CellLabel": (10.5, True, 'fo:text-align="center"'),
    "CellHead": (10.5, True, 'fo:text-align="center"'),
    "CellBold": (12, True, 'fo:text-align="start" fo:margin-bottom="0.1cm"'),
    "Opinion": (12, False, 'fo:text-align="justify" fo:text-indent="24pt" fo:line-height="150%"'),
    "Sign": (12, False, 'fo:text-align="end" fo:line-height="200%"'),
    "CoverSecret": (14, True, 'fo:text-align="start"'),
    "CoverTitle": (26, True, 'fo:text-align="center" fo:line-height="150%"'),
    "CoverLabel": (15, True, 'fo:text-align="end"'),
    "CoverValue": (15, False, 'fo:text-align="center"'),
    "CoverFoot": (16, True, 'fo:text-align="center"'),
    "Space": (12, False, 'fo:line-height="100%"'),
    "Achieve": (14, False, 'fo:text-align="justify" fo:line-height="24pt"'),
    "AchieveTitle": (14, True, 'fo:text-align="center" fo:line-height="24pt"'),
}

CELL_STYLES = {
    # boxed cells of a form table
    "Box": 'fo:padding="0.1cm" fo:border="0.5pt solid #000000" style:vertical-align="middle"',
    "BoxTop": 'fo:padding="0.15cm" fo:border="0.5pt solid #000000" style:vertical-align="top"',
    # cover fields: a line under the value only
    "Line": 'fo:padding-top="0.15cm" fo:padding-bottom="0.05cm" fo:border-bottom="0.5pt solid #000000"'
            ' fo:border-top="none" fo:border-left="none" fo:border-right="none" style:vertical-align="bottom"',
    "Bare": 'fo:padding-top="0.15cm" fo:padding-bottom="0.05cm" fo:border="none" style:vertical-align="bottom"',
}


class Doc:
    """Collects the body and the automatic styles of one text document."""

    def __init__(self, name):
        self.name = name
        self.body = []
        self.auto = []
        self.tables = 0
        self.whole = set()

    def p(self, text="", style="Plain", bookmark=None, page_break=False):
        style = style + "Break" if page_break else style
        mark = f'<text:bookmark text:name="{escape(bookmark)}"/>' if bookmark else ""
        self.body.append(f'<text:p text:style-name="{style}">{mark}{escape(text)}</text:p>')

    def space(self, count=1):
        for _ in range(count):
            self.p("", "Space")

    def table(self, name, widths, rows, centered=False, unbroken=False, heading=False):
        """rows: list of (row style or None, [cell...]); a cell is a dict with
        "p": list of (text, paragraph style[, bookmark]), "span" (columns),
        "style" (cell style). With heading, the first row is the table's
        heading, printed again at the top of every page the table runs onto."""
        self.tables += 1
        tid = f"T{self.tables}"
        total = sum(widths)
        align = "center" if centered else "margins"
        self.auto.append(
            f'<style:style style:name="{tid}" style:family="table"><style:table-properties'
            f' style:width="{total:.2f}cm" table:align="{align}" fo:margin-top="0.1cm"'
            f' fo:margin-bottom="0.1cm"'
            # a record list is not split over two pages: it moves to the next one whole
            + (' style:may-break-between-rows="false"' if unbroken else '') + '/></style:style>')
        for i, w in enumerate(widths):
            self.auto.append(
                f'<style:style style:name="{tid}.{chr(65 + i)}" style:family="table-column">'
                f'<style:table-column-properties style:column-width="{w:.2f}cm"/></style:style>')
        out = [f'<table:table table:name="{escape(name)}" table:style-name="{tid}">']
        for i in range(len(widths)):
            out.append(f' <table:table-column table:style-name="{tid}.{chr(65 + i)}"/>')
        for n, (row_style, cells) in enumerate(rows):
            if heading and n == 0:
                out.append(' <table:table-header-rows>')
            rs = f' table:style-name="{row_style}"' if row_style else ""
            out.append(f' <table:table-row{rs}>')
            for c in cells:
                span = c.get("span", 1)
                attr = f' table:number-columns-spanned="{span}"' if span > 1 else ""
                paras = []
                for item in c["p"]:
                    text, pstyle = item[0], item[1]
                    mark = f'<text:bookmark text:name="{escape(item[2])}"/>' if len(item) > 2 else ""
                    paras.append(f'<text:p text:style-name="{pstyle}">{mark}{escape(text)}</text:p>')
                out.append(f'  <table:table-cell table:style-name="{c.get("style", "Box")}"'
                           f' office:value-type="string"{attr}>{"".join(paras)}</table:table-cell>')
                for _ in range(span - 1):
                    out.append('  <table:covered-table-cell/>')
            out.append(' </table:table-row>')
            if heading and n == 0:
                out.append(' </table:table-header-rows>')
        out.append('</table:table>')
        self.body.append("\n".join(out))

    def row_style(self, name, height, at_least=True):
        prop = "style:min-row-height" if at_least else "style:row-height"
        self.auto.append(f'<style:style style:name="{name}" style:family="table-row">'
                         f'<style:table-row-properties {prop}="{height}" fo:keep-together="auto"/></style:style>')

    def whole_row_style(self):
        """A row that never breaks across pages (a signature block, a short
        value): it moves to the next page whole. Word 97 keeps it too."""
        if "WholeRow" not in self.whole:
            self.whole.add("WholeRow")
            self.auto.append('<style:style style:name="WholeRow" style:family="table-row">'
                             '<style:table-row-properties fo:keep-together="always"/></style:style>')
        return "WholeRow"

    def write(self, outdir, margins=(2.5, 2.5, 2.5, 2.5)):
        top, bottom, left, right = margins
        styles = ['<style:default-style style:family="paragraph">'
                  '<style:paragraph-properties style:writing-mode="lr-tb"/>'
                  f'{font_props(12)}</style:default-style>',
                  '<style:style style:name="Standard" style:family="paragraph" style:class="text">'
                  f'{font_props(12)}</style:style>']
        for name, (size, bold, props) in PARA_STYLES.items():
            styles.append(f'<style:style style:name="{name}" style:family="paragraph"'
                          f' style:parent-style-name="Standard"><style:paragraph-properties {props}/>'
                          f'{font_props(size, bold)}</style:style>')
        auto = []
        for name in PARA_STYLES:
            auto.append(f'<style:style style:name="{name}Break" style:family="paragraph"'
                        f' style:parent-style-name="{name}"><style:paragraph-properties'
                        f' fo:break-before="page"/></style:style>')
        for name, props in CELL_STYLES.items():
            auto.append(f'<style:style style:name="{name}" style:family="table-cell">'
                        f'<style:table-cell-properties {props}/></style:style>')
        auto += self.auto
        auto.append('<style:page-layout style:name="A4"><style:page-layout-properties'
                    ' fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"'
                    f' fo:margin-top="{top}cm" fo:margin-bottom="{bottom}cm" fo:margin-left="{left}cm"'
                    f' fo:margin-right="{right}cm"/></style:page-layout>')
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 f'<office:document {NS} office:version="1.3"'
                 ' office:mimetype="application/vnd.oasis.opendocument.text">',
                 '<office:font-face-decls>',
                 f' <style:font-face style:name="{FONT}" svg:font-family="{FONT}"'
                 ' style:font-family-generic="system" style:font-pitch="variable"/>',
                 '</office:font-face-decls>',
                 '<office:styles>']
        lines += [" " + s for s in styles]
        lines += ['</office:styles>', '<office:automatic-styles>']
        lines += [" " + s for s in auto]
        lines += ['</office:automatic-styles>',
                  '<office:master-styles>',
                  ' <style:master-page style:name="Standard" style:page-layout-name="A4"/>',
                  '</office:master-styles>',
                  '<office:body>', '<office:text>']
        lines += self.body
        lines += ['</office:text>', '</office:body>', '</office:document>', '']
        with open(os.path.join(outdir, self.name + ".fodt"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines))


def cell(text, pstyle="Cell", span=1, style="Box"):
    return {"p": [(text, pstyle)], "span": span, "style": style}


def label(text, span=1):
    return cell(text, "CellLabel", span)


# ---------------------------------------------------------------- covers

def cover(name, title_label, fields, secrecy=False, academicians=False):
    d = Doc(name)
    if secrecy:
        d.p("$候选人$密级和时限$", "CoverSecret")
    else:
        d.space()
    d.space(2 if academicians else 5)
    d.p("中国澄川院院士候选人", "CoverTitle")
    d.p("提　名　书", "CoverTitle")
    d.space(1)
    d.p(title_label, "Subtitle")
    d.space(2 if academicians else 4)
    rows = []
    for lab, value in fields:
        rows.append(("CoverRow", [cell(lab + "：", "CoverLabel", style="Bare"), cell("", "CoverValue", style="Bare"),
                                  cell(value, "CoverValue", style="Line")]))
    if academicians:
        for k in range(6):
            rows.append(("CoverRow", [cell("提名院士：" if k == 0 else "", "CoverLabel", style="Bare"),
                                      cell("", "CoverValue", style="Bare"),
                                      cell(f"$候$院{k}$", "CoverValue", style="Line")]))
    d.row_style("CoverRow", "1.1cm")
    d.table("封面", [4.2, 0.3, 7.5], rows, centered=True)
    d.space(3 if academicians else 9)
    d.p("中国澄川院　制", "CoverFoot")
    d.write(OUT, margins=(2.5, 2.0, 2.8, 2.8))


def covers():
    common = [("姓名", "$候选人$姓名$")]
    cover("提名书封皮院士", "（院士提名）",
          common + [("技术职务", "$候选人$技术职务$"), ("专业专长", "$候选人$专业专长$"),
                    ("拟提名学部", "$候选人$拟提名学部$")], academicians=True)
    cover("提名书封皮特别", "（特别提名小组提名）",
          common + [("技术职称", "$候选人$技术职务$"), ("专业专长", "$候选人$专业专长$"),
                    ("拟提名学部", "$候选人$拟提名学部$"), ("推荐部门", "$候选人$推荐部门学术团体$")],
          secrecy=True)
    cover("提名书封皮科协", "（中国科协提名）",
          common + [("技术职称", "$候选人$技术职务$"), ("专业专长", "$候选人$专业专长$"),
                    ("拟提名学部", "$候选人$拟提名学部$"), ("推荐学术团体", "$候选人$推荐部门学术团体$")])


# ---------------------------------------------------------------- personal information

RECORD_TABLES = [
    # prefix, section heading, rows, [(field, heading, width)]
    ("学", "主要学历（从大学开始填写）", 6,
     [("起止年月", "起止年月", 3.2), ("学校", "学校（院、系）", 5.8), ("专业", "专业", 4.4), ("学位", "学位", 2.6)]),
    ("经", "主要经历", 10,
     [("起止年月", "起止年月", 3.2), ("工作单位", "工作单位", 6.6), ("职务职称", "行政职务/技术职务/职称", 6.2)]),
    ("兼", "主要学术团体兼职", 6,
     [("起止年月", "起止年月", 3.2), ("团体名称", "学术团体名称", 7.6), ("兼职职称", "兼职职务", 5.2)]),
    ("科", "科技奖项", 6,
     [("序号", "序号", 1.2), ("基本信息", "奖项名称、类别、等级、排名、年份、证书号码、主要合作者", 8.6),
      ("作用贡献", "候选人的主要作用和贡献", 6.2)]),
    ("专", "发明专利", 6,
     [("序号", "序号", 1.2), ("基本信息", "专利名称、年份、类型、专利号、发明（设计）人、排名、主要合作者", 8.6),
      ("作用贡献", "候选人的主要作用和贡献", 6.2)]),
    ("论", "代表性论文、著作", 10,
     [("序号", "序号", 1.2), ("基本信息", "论文（著作）名称、发表年份、排名、通讯作者、主要合作者、发表刊物（出版社）", 8.6),
      ("作用贡献", "候选人的主要作用和贡献", 6.2)]),
    ("成", "主要科技成果", 5,
     [("序号", "序号", 1.2), ("简介", "成果简介", 8.6), ("作用贡献", "候选人的主要贡献", 6.2)]),
]


def personal_information():
    d = Doc("提名书个人信息")
    d.p("中国澄川院院士候选人提名书", "Title")
    d.p("一、候选人基本情况", "Heading")
    box_no = ("$候$学风道德1$无　　$候$学风道德2$有：$候$学风道德$")
    rows = [
        (None, [label("姓名"), cell("$候$姓名$"), label("性别"), cell("$候$性别$"),
                label("出生日期"), cell("$候$出生日期$")]),
        (None, [label("民族"), cell("$候$民族$"), label("出生地"), cell("$候$出生地$"),
                label("籍贯"), cell("$候$籍贯$")]),
        (None, [label("证件类型"), cell("$候$证件类型$"), label("证件号码"), cell("$候$证件号码$", span=3)]),
        (None, [label("专业专长"), cell("$候$专业专长$", span=3), label("专业技术职务"),
                cell("$候$专业技术职务$")]),
        (None, [label("党派"), cell("$候$党派$", span=5)]),
        (None, [label("接受提名"), cell("$候$接受提名$"), label("提名渠道"), cell("$候$提名渠道$", span=3)]),
        (None, [label("澄川院提名历史"), cell("$侯$澄川院提名历史$", span=5)]),
        (None, [label("溪岭院提名历史"), cell("$侯$溪岭院提名历史$", span=5)]),
        (None, [label("学风道德问题"), cell(box_no, span=5)]),
        (None, [label("党纪政纪处分"), cell("$候$党政处分1$无　　$候$党政处分2$有：$候$党政处分$", span=5)]),
        (None, [label("领导干部$候$领导干部$"),
                cell("$候$机关干部1$机关干部：$候$机关干部$　　　$候$军队干部1$军队干部：$候$军队干部$", span=5)]),
        (None, [label("工作单位"), cell("$候$工作单位$", span=5)]),
        (None, [label("行政职务"), cell("$候$行政职务$", span=2), label("单位所属部门"),
                cell("$候$单位所属部门$", span=2)]),
        (None, [label("单位通讯地址"), cell("$候$单位通讯地址$", span=5)]),
        (None, [label("单位所在地"), cell("$候$单位所在地$"), label("邮政编码"), cell("$候$单位邮编$"),
                label("单位电话"), cell("$候$单位电话$")]),
        (None, [label("办公电话"), cell("$候$单位$"), label("手机"), cell("$候$手机$"),
                label("住宅电话"), cell("$候$住宅电话$")]),
        (None, [label("传真"), cell("$候$传真$"), label("电子信箱"), cell("$候$电子信箱$", span=3)]),
    ]
    d.row_style("InfoRow", "0.9cm")
    rows = [("InfoRow", cells) for _, cells in rows]
    d.table("基本情况", [3.0, 2.8, 2.2, 2.8, 2.5, 2.7], rows)

    d.row_style("RecordRow", "0.8cm")
    for n, (prefix, heading, count, fields) in enumerate(RECORD_TABLES):
        d.p(f"{CN[n + 1]}、{heading}", "Heading")
        rows = [(None, [cell(h, "CellHead") for _, h, _ in fields])]
        for k in range(count):
            rows.append(("RecordRow", [cell(f"${prefix}${f}{k}$", "CellCenter" if f in ("序号", "起止年月", "学位") else "Cell")
                                       for f, _, _ in fields]))
        d.table(heading, [w for _, _, w in fields], rows, unbroken=True, heading=True)

    d.p(f"{CN[len(RECORD_TABLES) + 1]}、主要成就和贡献", "Heading", page_break=True)
    d.p("", "Plain", bookmark="主要成就")
    d.write(OUT, margins=(2.5, 2.5, 2.5, 2.5))


# ---------------------------------------------------------------- opinion pages

def unit_review():
    d = Doc("提名书单位审核意见")
    d.p("候选人所在单位审核意见", "Title")
    d.row_style("OpinionRow", "16cm")
    d.table("单位审核意见", [16.0], [
        ("OpinionRow", [{"p": [("单位审核意见", "CellBold"),
                               ("（对候选人提名材料的真实性、准确性和候选人的学风道德、廉洁自律等情况提出审核意见）", "Note"),
                               ("", "Opinion", "意见")], "style": "BoxTop"}]),
        (d.whole_row_style(), [{"p": [("附件共$提$附件$册$提$密级$。", "Plain"),
                                      ("本提名书$候$密级1$$候$密级2$。", "Plain")], "style": "BoxTop"}]),
        (d.whole_row_style(), [{"p": [("", "Plain"),
                                      ("单位负责人（签字）：　　　　　　　　　　（单位公章）", "Sign"),
                                      ("年　　月　　日", "Sign")], "style": "BoxTop"}]),
    ])
    d.write(OUT)


def academicians():
    d = Doc("提名书院士推荐意见")
    d.p("提名院士推荐意见", "Title")
    d.p("（提名院士应对候选人的主要学术成就、贡献和学风道德作出评价，并签名）", "Center")
    d.row_style("AcadOpinion", "5.2cm")
    d.row_style("AcadSign", "1.0cm")
    rows = [(None, [cell("提名院士", "CellHead"), cell("推荐意见", "CellHead")])]
    for k in range(6):
        rows.append(("AcadOpinion", [{"p": [(f"提名院士{CN[k]}", "CellLabel")], "style": "Box"},
                                     {"p": [("", "Opinion", f"院士意见{k}")], "style": "BoxTop"}]))
        rows.append(("AcadSign", [cell("签名", "CellLabel"),
                                  cell("提名院士签名：　　　　　　　　　　　　日期：　　　年　　月　　日", "Cell")]))
    d.table("院士推荐意见", [2.4, 13.6], rows, heading=True)
    d.write(OUT)


def recommendation(name, title, heading, hint, who):
    d = Doc(name)
    d.p(title, "Title")
    d.row_style("OpinionRow", "17cm")
    d.table(title, [16.0], [
        ("OpinionRow", [{"p": [(heading, "CellBold"), (hint, "Note"), ("", "Opinion", "意见")], "style": "BoxTop"}]),
        (d.whole_row_style(), [{"p": [("", "Plain"), (f"{who}（签字）：　　　　　　　　　　（公章）", "Sign"),
                                      ("年　　月　　日", "Sign")], "style": "BoxTop"}]),
    ])
    d.write(OUT)


def selection(name, title, body_name, leader):
    d = Doc(name)
    d.p(title, "Title")
    d.row_style("OpinionRow", "15.5cm")
    d.table(title, [3.0, 13.0], [
        ("OpinionRow", [{"p": [(f"{body_name}意见", "CellBold"),
                               ("（对候选人的学术水平、主要贡献和学风道德作出评价）", "Note"),
                               ("", "Opinion", "意见")], "style": "BoxTop", "span": 2}]),
        (d.whole_row_style(), [label("投票人数"), cell("$遴选$投票人数$ 人")]),
        (d.whole_row_style(), [label("得票情况"), cell("$遴选$得票数$")]),
        (d.whole_row_style(), [{"p": [("", "Plain"), (f"{leader}（签字）：　　　　　　　　　　（公章）", "Sign"),
                                      ("年　　月　　日", "Sign")], "style": "BoxTop", "span": 2}]),
    ])
    d.p(f"{body_name}成员名单", "Heading", page_break=True)
    d.row_style("MemberRow", "0.9cm")
    rows = [(None, [cell("序号", "CellHead"), cell("姓名", "CellHead"), cell("职务（职称）", "CellHead"),
                    cell("工作单位", "CellHead"), cell("签名", "CellHead")])]
    for k in range(20):
        rows.append(("MemberRow", [cell(str(k + 1), "CellCenter"), cell(f"$遴选$姓名{k}$", "CellCenter"),
                                   cell(f"$遴选$职务{k}$", "Cell"), cell(f"$遴选$工作单位{k}$", "Cell"),
                                   cell("", "Cell")]))
    d.table("成员名单", [1.2, 3.0, 3.4, 5.8, 2.6], rows, heading=True)
    d.write(OUT)


def opinion_pages():
    unit_review()
    academicians()
    recommendation("提名书部门推荐意见", "推荐部门（单位）意见", "推荐部门（单位）推荐意见",
                   "（对候选人的主要学术成就、贡献和学风道德作出评价，并说明推荐理由）", "部门（单位）负责人")
    recommendation("提名书学术团体推荐意见", "学术团体推荐意见", "学术团体推荐意见",
                   "（对候选人的主要学术成就、贡献和学风道德作出评价，并说明推荐理由）", "学术团体负责人")
    selection("提名书特别小组评审意见", "特别提名小组评审意见", "特别提名小组", "特别提名小组组长")
    selection("提名书科协遴选意见", "中国科协遴选意见", "遴选委员会", "遴选委员会主任")


# ---------------------------------------------------------------- achievements, pledge

def achievements():
    d = Doc("提名书主要成就")
    d.p("主要成就和贡献", "AchieveTitle")
    d.p("（请在此填写候选人的主要成就和贡献，限4页、3000字以内（含字母不含空格）。标题、正文宋体四号，标题加粗；"
        "各级标题序号：一级标题“一、XXXXX”；二级标题“(一)XXXXX”；三级标题“1.XXXXXXX”；"
        "四级标题“（1）XXXXXX”。填写时请删除本段说明。）", "Achieve")
    d.write(OUT, margins=(2.54, 2.54, 3.17, 3.17))


def pledge():
    d = Doc("严肃纪律模板")
    with open(os.path.join(ROOT, "resources", "pledge.txt"), encoding="utf-8") as f:
        lines = [line.strip() for line in f.read().splitlines()]
    lines = [line for line in lines if line]
    d.p(lines[0], "Subtitle")
    d.space()
    for line in lines[1:]:
        d.p(line, "Body")
    d.space()
    d.p("本人已阅读以上内容，并愿意遵守相关规定。", "Body")
    d.space()
    d.p("候选人签字：　　　　　　　　　　　　", "Sign")
    d.p("日期：　　　　年　　月　　日", "Sign")
    d.write(OUT)


# ---------------------------------------------------------------- spreadsheets

def list_sheet(name, title, last_heading, body_line):
    widths = [2.4, 1.3, 4.4, 3.0, 2.8, 4.6]
    headings = ["姓名", "性别", "专业专长", "技术职称", "拟提名学部", last_heading]
    cols = "".join(f'  <table:table-column table:style-name="co{i + 1}" table:default-cell-style-name="Default"/>\n'
                   for i in range(6))

    def cell_style(sname, size, bold, props, para):
        return (f' <style:style style:name="{sname}" style:family="table-cell" style:parent-style-name="Default">'
                f'<style:table-cell-properties {props}/><style:paragraph-properties {para}/>'
                f'{font_props(size, bold)}</style:style>')

    border = 'fo:border="0.5pt solid #000000"'
    auto = [f' <style:style style:name="co{i + 1}" style:family="table-column"><style:table-column-properties'
            f' fo:break-before="auto" style:column-width="{w:.2f}cm"/></style:style>' for i, w in enumerate(widths)]
    auto += [
        ' <style:style style:name="roTitle" style:family="table-row"><style:table-row-properties'
        ' style:row-height="1.2cm" fo:break-before="auto" style:use-optimal-row-height="false"/></style:style>',
        ' <style:style style:name="roLine" style:family="table-row"><style:table-row-properties'
        ' style:row-height="0.75cm" fo:break-before="auto" style:use-optimal-row-height="false"/></style:style>',
        ' <style:style style:name="roHead" style:family="table-row"><style:table-row-properties'
        ' style:row-height="0.9cm" fo:break-before="auto" style:use-optimal-row-height="false"/></style:style>',
        ' <style:style style:name="roData" style:family="table-row"><style:table-row-properties'
        ' style:row-height="0.8cm" fo:break-before="auto" style:use-optimal-row-height="true"/></style:style>',
        ' <style:style style:name="ta1" style:family="table" style:master-page-name="List">'
        '<style:table-properties table:display="true" style:writing-mode="lr-tb"/></style:style>',
        cell_style("ceTitle", 18, True, 'style:vertical-align="middle"', 'fo:text-align="center"'),
        cell_style("ceLine", 12, False, 'style:vertical-align="middle"', 'fo:text-align="start"'),
        cell_style("ceDate", 12, False, 'style:vertical-align="middle"', 'fo:text-align="end"'),
        cell_style("ceHead", 12, True, f'style:vertical-align="middle" fo:wrap-option="wrap" {border}',
                   'fo:text-align="center"'),
        cell_style("ceData", 11, False, 'style:vertical-align="middle" fo:wrap-option="wrap"',
                   'fo:text-align="center"'),
        cell_style("ceDataLeft", 11, False, 'style:vertical-align="middle" fo:wrap-option="wrap"',
                   'fo:text-align="start"'),
        ' <style:page-layout style:name="A4"><style:page-layout-properties fo:page-width="21cm"'
        ' fo:page-height="29.7cm" style:print-orientation="portrait" fo:margin-top="1.5cm"'
        ' fo:margin-bottom="1.5cm" fo:margin-left="1.2cm" fo:margin-right="1.2cm"'
        ' style:scale-to-X="1" style:scale-to-Y="0" style:print-page-order="ttb"/>'
        '<style:footer-style><style:header-footer-properties fo:min-height="0.6cm"/></style:footer-style>'
        '</style:page-layout>',
    ]

    def text_cell(style, text, span=1):
        attr = f' table:number-columns-spanned="{span}"' if span > 1 else ""
        out = (f'   <table:table-cell table:style-name="{style}" office:value-type="string"{attr}>'
               f'<text:p>{escape(text)}</text:p></table:table-cell>\n')
        if span > 1:
            out += f'   <table:covered-table-cell table:number-columns-repeated="{span - 1}"/>\n'
        return out

    data_styles = ["ceData", "ceData", "ceDataLeft", "ceDataLeft", "ceData", "ceDataLeft"]
    body = (
        f'  <table:table-row table:style-name="roTitle">\n{text_cell("ceTitle", title, 6)}  </table:table-row>\n'
        f'  <table:table-row table:style-name="roLine">\n{text_cell("ceLine", body_line, 6)}  </table:table-row>\n'
        f'  <table:table-row table:style-name="roLine">\n'
        f'{text_cell("ceDate", "填报日期：　　　　年　　月　　日", 6)}  </table:table-row>\n'
        '  <table:table-header-rows>\n'
        '  <table:table-row table:style-name="roHead">\n'
        + "".join(text_cell("ceHead", h) for h in headings) +
        '  </table:table-row>\n'
        '  </table:table-header-rows>\n'
        '  <table:table-row table:style-name="roData">\n'
        + "".join(f'   <table:table-cell table:style-name="{s}"/>\n' for s in data_styles) +
        '  </table:table-row>\n'
    )
    doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document {NS} office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:font-face-decls>
 <style:font-face style:name="{FONT}" svg:font-family="{FONT}" style:font-family-generic="system" style:font-pitch="variable"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="table-cell">{font_props(11)}</style:default-style>
 <style:style style:name="Default" style:family="table-cell">{font_props(11)}</style:style>
</office:styles>
<office:automatic-styles>
{chr(10).join(auto)}
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="List" style:page-layout-name="A4">
  <style:header style:display="false"/>
  <style:footer><text:p>第<text:page-number>1</text:page-number>页</text:p></style:footer>
 </style:master-page>
</office:master-styles>
<office:body>
<office:spreadsheet>
 <table:table table:name="候选人名单" table:style-name="ta1">
{cols}{body} </table:table>
</office:spreadsheet>
</office:body>
</office:document>
'''
    with open(os.path.join(OUT, name + ".fods"), "w", encoding="utf-8", newline="\n") as f:
        f.write(doc)


def lists():
    line = "提名单位（盖章）：　　　　　　　　　　　　联系人：　　　　　　联系电话："
    list_sheet("提名名单院士", "中国澄川院院士候选人提名名单（院士提名）", "提名院士", line)
    list_sheet("提名名单特别", "中国澄川院院士候选人提名名单（特别提名小组）", "推荐单位", line)
    list_sheet("提名名单科协", "中国澄川院院士候选人提名名单（中国科协）", "推荐单位", line)


OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "templates")

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    covers()
    personal_information()
    opinion_pages()
    achievements()
    pledge()
    lists()
