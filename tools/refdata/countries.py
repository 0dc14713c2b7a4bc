#!/usr/bin/env python3
"""字典国家 from Debian iso-codes (ISO 3166-1) with the zh_CN translations.

Usage: python3 countries.py [iso_3166-1.json] [iso_3166-1.mo]
Defaults are the files installed by the Debian package iso-codes.
"""
import gettext
import json
import os
import sys

JSON_PATH = "/usr/share/iso-codes/json/iso_3166-1.json"
MO_PATH = "/usr/share/locale/zh_CN/LC_MESSAGES/iso_3166-1.mo"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                   "..", "..", "data", "rows", "字典国家.tsv")

CHINA = "156"
# Taiwan, Hong Kong, Macao are provinces in 字典省市地区, never countries.
EXCLUDE = {"158", "344", "446"}
# The zh_CN catalogue has a few typos and non-mainland spellings; use the
# names people here expect to find in a list.
FIXES = {
    "068": "玻利维亚",
    "072": "博茨瓦纳",
    "116": "柬埔寨",
    "258": "法属波利尼西亚",
    "320": "危地马拉",
    "336": "梵蒂冈",
    "662": "圣卢西亚",
    "674": "圣马力诺",
}


def main():
    json_path = sys.argv[1] if len(sys.argv) > 1 else JSON_PATH
    mo_path = sys.argv[2] if len(sys.argv) > 2 else MO_PATH
    with open(json_path, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    with open(mo_path, "rb") as f:
        zh = gettext.GNUTranslations(f)

    def short_name(e):
        if e["numeric"] in FIXES:
            return FIXES[e["numeric"]]
        # common_name is the short form ("韩国" rather than "大韩民国").
        name = zh.gettext(e.get("common_name") or e["name"])
        if name == (e.get("common_name") or e["name"]):
            raise SystemExit("no Chinese name for %s" % e["alpha_2"])
        return name

    entries = [e for e in entries if e["numeric"] not in EXCLUDE]
    entries.sort(key=lambda e: (e["numeric"] != CHINA, e["numeric"]))
    if entries[0]["numeric"] != CHINA:
        raise SystemExit("China missing from the list")

    rows = []
    for i, e in enumerate(entries, 1):
        name = "中国" if e["numeric"] == CHINA else short_name(e)
        if len(name) > 100 or "\t" in name or "\n" in name:
            raise SystemExit("bad name for %s: %r" % (e["alpha_2"], name))
        rows.append((str(i), e["numeric"], name))
    if len({r[2] for r in rows}) != len(rows):
        raise SystemExit("duplicate country names")

    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("ID\t编码\t名称\n")
        for r in rows:
            f.write("\t".join(r) + "\n")
    print("字典国家.tsv: %d rows" % len(rows))


if __name__ == "__main__":
    main()
