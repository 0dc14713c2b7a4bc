#!/usr/bin/env python3
"""Sanity checks for data/rows/*.tsv before the database is built.

Usage: python3 check_rows.py [rows-dir]
"""
import glob
import os
import sys

ROWS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "rows")

# Columns that must hold decimal digits (or be empty = NULL).
INT_COLS = {"ID", "属地ID", "级别", "提名渠道ID", "单位部门ID", "学部ID", "父学科ID",
            "年", "增选年度", "出生年份", "当选年份"}
errors = []


def err(msg):
    errors.append(msg)


def load(path):
    with open(path, "rb") as f:
        raw = f.read()
    name = os.path.basename(path)
    if raw.startswith(b"\xef\xbb\xbf"):
        err("%s: BOM" % name)
    if b"\r" in raw:
        err("%s: CR in file" % name)
    if not raw.endswith(b"\n"):
        err("%s: no final newline" % name)
    lines = raw.decode("utf-8").split("\n")[:-1]
    cols = lines[0].split("\t")
    rows = []
    for n, line in enumerate(lines[1:], 2):
        f = line.split("\t")
        if len(f) != len(cols):
            err("%s:%d: %d fields, header has %d" % (name, n, len(f), len(cols)))
            continue
        r = dict(zip(cols, f))
        for c in cols:
            if c in INT_COLS and r[c] and not r[c].lstrip("-").isdigit():
                err("%s:%d: %s not an integer: %r" % (name, n, c, r[c]))
        rows.append(r)
    return cols, rows


tables = {}
for path in sorted(glob.glob(os.path.join(ROWS, "*.tsv"))):
    t = os.path.basename(path)[:-4]
    cols, rows = load(path)
    tables[t] = rows
    if "ID" in cols:
        ids = [r["ID"] for r in rows]
        if len(set(ids)) != len(ids):
            err("%s: duplicate IDs" % t)
        if any(not i or int(i) <= 0 for i in ids):
            err("%s: empty or non-positive ID" % t)
    if t.startswith("字典") and "编码" in cols:
        for r in rows:
            if not r["编码"] or len(r["编码"]) > 20 or not r["名称"] or len(r["名称"]) > 100:
                err("%s: bad 编码/名称 in row %s" % (t, r["ID"]))
        codes = [r["编码"] for r in rows]
        if len(set(codes)) != len(codes):
            err("%s: duplicate 编码" % t)


def names(t):
    return {r["名称"]: r for r in tables.get(t, [])}


def ids(t):
    return {r["ID"] for r in tables.get(t, [])}


def need(cond, msg):
    if not cond:
        err(msg)


def fk(t, col, target, allow_null=False):
    for r in tables.get(t, []):
        v = r[col]
        if v == "" and allow_null:
            continue
        need(v in ids(target), "%s row %s: %s=%r has no %s row" % (t, r.get("ID"), col, v, target))


need(len(tables.get("字典民族", [])) == 56, "字典民族: expected 56 rows")
need(names("字典国家").get("中国", {}).get("ID") == "1", "字典国家: 中国 must be ID 1")
need(not {"台湾", "香港", "澳门", "中国台湾省"} & set(names("字典国家")), "字典国家: SAR/Taiwan listed")
regions = tables.get("字典省市地区", [])
need(sum(r["级别"] == "1" for r in regions) == 34, "字典省市地区: expected 34 provinces")
for r in regions:
    need((r["级别"] == "1") == (r["属地ID"] == ""), "字典省市地区 %s: 级别/属地ID mismatch" % r["ID"])
    need(len(r["名称"]) <= 20, "字典省市地区 %s: name too long" % r["ID"])
fk("字典省市地区", "属地ID", "字典省市地区", allow_null=True)

for t in ("字典职称", "字典学历", "字典学位"):
    rows = tables.get(t, [])
    manual = names(t).get("（手工填写）")
    need(manual is not None, "%s: no （手工填写） row" % t)
    if manual and rows:
        need(manual["编码"] == max(r["编码"] for r in rows), "%s: （手工填写） not last" % t)
need(names("字典职称").get("（手工填写）", {}).get("是否高级") == "是", "字典职称: manual row must be senior")
need("其他（手工填写）" in names("字典党派"), "字典党派: no 其他（手工填写）")
need([(r["ID"], r["名称"]) for r in tables.get("字典提名渠道", [])] ==
     [("1", "院士提名"), ("2", "中国科协提名"), ("5", "特别提名小组提名")], "字典提名渠道: wrong rows")
need("企业" in names("字典单位性质"), "字典单位性质: no 企业")
kinds = names("字典单位部门")
need("（特别提名小组）" in kinds, "字典单位部门: no （特别提名小组）")
dept = names("字典省市部委")
fk("字典省市部委", "提名渠道ID", "字典提名渠道")
fk("字典省市部委", "单位部门ID", "字典单位部门")
for n, kind in (("军队系统其他（手工填写）", "军队系统"), ("部委系统其他（手工填写）", "国务院部委"),
                ("特别提名小组", "（特别提名小组）"), ("中国科学技术协会", "全国学会")):
    need(n in dept and kind in kinds and dept[n]["单位部门ID"] == kinds[kind]["ID"],
         "字典省市部委: %s missing or wrong kind" % n)
# channel 5 is set up for the special nominating group: its row comes first by 编码
ch5 = sorted((r for r in tables.get("字典省市部委", []) if r["提名渠道ID"] == "5"), key=lambda r: r["编码"])
need(bool(ch5) and ch5[0]["单位部门ID"] == kinds.get("（特别提名小组）", {}).get("ID"),
     "字典省市部委: channel 5 must list the special group first by 编码")

div = tables.get("字典学部", [])
need([r["ID"] for r in div] == [str(i) for i in range(1, 10)], "字典学部: expected IDs 1..9")
need(names("字典学部").get("医药卫生学部", {}).get("ID") == "8", "字典学部: 8 must be 医药卫生学部")
subj = {r["ID"]: r for r in tables.get("字典学科", [])}
fk("字典学科", "学部ID", "字典学部")
for r in subj.values():
    p = subj.get(r["父学科ID"])
    if r["级别"] == "1":
        need(r["父学科ID"] == "" and len(r["编码"]) == 4, "字典学科 %s: bad level-1 row" % r["ID"])
    else:
        ok = (p is not None and int(p["级别"]) + 1 == int(r["级别"])
              and p["学部ID"] == r["学部ID"] and r["编码"].startswith(p["编码"]))
        need(ok, "字典学科 %s: bad parent" % r["ID"])
    need(r["编码"][:2] == "%02d" % int(r["学部ID"]), "字典学科 %s: code not in its division" % r["ID"])
    need(len(r["名称"]) <= 50, "字典学科 %s: name too long" % r["ID"])
for d in div:
    for lvl in "123":
        need(any(r["学部ID"] == d["ID"] and r["级别"] == lvl for r in subj.values()),
             "字典学科: division %s lacks level %s" % (d["ID"], lvl))

fk("院士", "学部ID", "字典学部")
for d in div:
    need(sum(r["学部ID"] == d["ID"] for r in tables.get("院士", [])) >= 3,
         "院士: fewer than 3 in division %s" % d["ID"])
for r in tables.get("院士", []):
    y = int(r["当选年份"])
    need(1995 <= y <= 2025 and y % 2 == 1 and r["性别"] in ("男", "女"), "院士 %s: bad row" % r["ID"])

settings = {r["字段"]: r["值"] for r in tables.get("下发系统设置", [])}
need(settings == {"遴选部门类别ID": "0", "遴选部门ID": "-1", "是否提名单位": "0",
                  "推荐单位名称": '""', "推荐单位负责人": '""', "提名年份": "2027",
                  "是否分组": "0", "软件版本": "2027.1.0"}, "下发系统设置: unexpected content")

for t in sorted(tables):
    print("%-12s %5d rows" % (t, len(tables[t])))
if errors:
    print("\n".join(errors), file=sys.stderr)
    sys.exit(1)
print("ok")
