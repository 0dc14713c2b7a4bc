-- Views the pages select from. Built-in SQL only: the plain sqlcipher shell
-- has none of the functions or collations the program registers.

CREATE VIEW 视图有效学部 AS
SELECT ID, 编码, 名称, 列表名
  FROM 字典学部
 WHERE 是否有效 = '是';

CREATE VIEW 视图省市 AS
SELECT ID, 编码, 名称
  FROM 字典省市地区
 WHERE 级别 = 1;

CREATE VIEW 视图高级职称 AS
SELECT ID, 编码, 名称
  FROM 字典职称
 WHERE 是否高级 = '是';

CREATE VIEW 视图省市部委 AS
SELECT ID, 编码, 名称, 提名渠道ID, 单位部门ID
  FROM 字典省市部委;

CREATE VIEW 视图一级学科 AS
SELECT ID, 学部ID, 编码, 名称
  FROM 字典学科
 WHERE 级别 = 1;

-- 学部ID is extra: handy for checks, not read by the pages.
CREATE VIEW 视图二级学科 AS
SELECT ID, 编码, 名称, 父学科ID, 学部ID
  FROM 字典学科
 WHERE 级别 = 2;

CREATE VIEW 视图三级学科 AS
SELECT ID, 编码, 名称, 父学科ID, 学部ID
  FROM 字典学科
 WHERE 级别 = 3;
