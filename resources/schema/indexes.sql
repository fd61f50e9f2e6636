-- Link keys of the levels ("declid", "declid;number", "declid;recid", "declid;id"); created after a
-- bulk load. decl is keyed by its primary key.
CREATE INDEX decl_datedecl ON decl (datedecl);
CREATE INDEX goods_key ON goods (declid, number);
CREATE INDEX f44_key ON f44 (declid, recid);
CREATE INDEX f44_number ON f44 (declid, number);
CREATE INDEX fb_key ON fb (declid, recid);
CREATE INDEX f2_key ON f2 (declid, id);
CREATE INDEX f1821_key ON f1821 (declid, recid);
CREATE INDEX atzpage_key ON atzpage (declid, number);
CREATE INDEX invoice_key ON invoice (declid, number, numpos);
