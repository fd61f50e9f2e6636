-- The declaration database: eight tables, keyed by declid (newer declarations have larger keys).
-- Declared types name the value kinds the program reads back:
--   TEXT, INTEGER, REAL, BOOLEAN (0/1, null allowed), DATE (ISO 'yyyy-mm-dd' text).
-- Text columns are TEXT so that codes with leading zeros stay as written.

CREATE TABLE decl (
    declid        INTEGER PRIMARY KEY,
    typeid        INTEGER,   -- declaration type; f1_1..f1_4 are its four parts
    f1_1          TEXT,      -- ИМ / ЭК / ТТ
    f1_2          TEXT,      -- customs procedure code
    f1_3          TEXT,      -- ЭД / ПД
    f1_4          TEXT,
    elcopy        BOOLEAN,   -- completed declaration; null counts as not completed
    datedecl      DATE,
    numdecl       INTEGER,
    f7_1          TEXT,      -- customs post code
    f7_2          TEXT,      -- date as ddmmyy
    f7_3          TEXT,      -- serial number, 7 digits
    f2_name1      TEXT,
    f2_name2      TEXT,
    f2_addr1      TEXT,
    f2_addr2      TEXT,
    f5            INTEGER,   -- number of goods lines
    f6            INTEGER,   -- number of packages
    f8_name1      TEXT,
    f8_name2      TEXT,
    f8_addr1      TEXT,
    f8_addr2      TEXT,
    f9_name1      TEXT,
    f9_name2      TEXT,
    f9_addr1      TEXT,
    f9_addr2      TEXT,
    f12           REAL,      -- total customs value, roubles
    f15_c3code    TEXT,      -- country of dispatch
    f16_c3code    TEXT,      -- country of origin
    f17_c3code    TEXT,      -- country of destination
    f18_transname TEXT,
    f18_a3code    TEXT,
    f19           BOOLEAN,   -- carried in containers
    f20_acode     TEXT,      -- delivery terms (Incoterms)
    f20_date      DATE,
    f20_comment   TEXT,      -- delivery place
    f21_transname TEXT,
    f21_a3code    TEXT,
    ecu_course    REAL,
    f22_1         TEXT,      -- invoice currency
    f22_2         REAL,      -- invoice total
    f23           REAL,      -- currency rate
    f24           TEXT,      -- nature of the transaction
    f25           TEXT,      -- transport at the border
    f26           TEXT,      -- inland transport
    f29_1         TEXT,      -- customs post at the border
    f49           TEXT,      -- warehouse
    f50_name1     TEXT,
    f50_name2     TEXT,
    f50_addr1     TEXT,
    f50_addr2     TEXT,
    f54_fio       TEXT
);

CREATE TABLE goods (
    declid          INTEGER NOT NULL,
    number          INTEGER NOT NULL,   -- goods line number, from 1
    f31_1           TEXT,
    f31_2           TEXT,
    f31_3           TEXT,
    f31_4           TEXT,
    f31_5           TEXT,
    f31_6           TEXT,
    f31_7           TEXT,
    f31_quantity    REAL,
    f31_places      TEXT,               -- number of packages, held as text
    f31_units       TEXT,
    f33             TEXT,               -- commodity code, 10 digits
    f34             TEXT,               -- country of origin
    f35             REAL,               -- gross weight, kg
    f36_1           TEXT,
    f36_2           TEXT,
    f36_3           TEXT,
    f37_1           TEXT,
    f37_2           TEXT,
    f37_3           TEXT,
    f38             REAL,               -- net weight, kg
    f40_custcode    TEXT,
    f40_numdecl     TEXT,
    f41             REAL,               -- quantity in the additional unit
    f42             REAL,               -- invoice value
    f45             REAL,               -- customs value, roubles
    f46             REAL,               -- statistical value, f45 / 1000
    f47_1_calctype  INTEGER,            -- box 47 payment type of rows 1..7
    f47_2_calctype  INTEGER,
    f47_3_calctype  INTEGER,
    f47_4_calctype  INTEGER,
    f47_5_calctype  INTEGER,
    f47_6_calctype  INTEGER,
    f47_7_calctype  INTEGER,
    f47_1_4         REAL,               -- box 47 payment amounts of rows 1..7
    f47_2_4         REAL,
    f47_3_4         REAL,
    f47_4_4         REAL,
    f47_5_4         REAL,
    f47_6_4         REAL,
    f47_7_4         REAL
);

CREATE TABLE f44 (
    recid   INTEGER PRIMARY KEY,
    declid  INTEGER NOT NULL,
    number  INTEGER NOT NULL,   -- goods line the document belongs to
    f44_1   TEXT,               -- document kind code
    f44_2   TEXT,               -- document number
    f44_3   DATE,               -- document date
    f44_4   TEXT                -- document name
);

CREATE TABLE fb (
    recid   INTEGER PRIMARY KEY,
    declid  INTEGER NOT NULL,
    fb_1    TEXT,               -- payment kind code
    fb_2    REAL,               -- amount
    fb_3    TEXT,               -- currency
    fb_7    DATE                -- payment date
);

CREATE TABLE f2 (
    id        INTEGER PRIMARY KEY,
    declid    INTEGER NOT NULL,
    f2_name1  TEXT,
    f2_name2  TEXT,
    f2_addr1  TEXT,
    f2_addr2  TEXT
);

CREATE TABLE f1821 (
    recid   INTEGER PRIMARY KEY,
    declid  INTEGER NOT NULL,
    "case"  INTEGER,            -- 18 on departure/arrival, 21 at the border
    code    TEXT,               -- country of registration
    name    TEXT                -- vehicle registration numbers
);

CREATE TABLE atzpage (
    declid     INTEGER NOT NULL,
    number     INTEGER NOT NULL,
    numpages   INTEGER,
    numauto    TEXT,            -- container number
    docserial  TEXT,
    docnumber  TEXT,
    owner      TEXT,
    docdate    DATE
);

CREATE TABLE invoice (
    declid       INTEGER NOT NULL,
    number       INTEGER NOT NULL,   -- goods line
    numpos       INTEGER,            -- position in the invoice
    f31          TEXT,
    f31_art      TEXT,
    vendor       TEXT,
    f31_tm       TEXT,
    f31_cnt      INTEGER,            -- pieces
    uprice       REAL,
    price        REAL,
    f31_unit     TEXT,
    f31quantity  REAL
);
