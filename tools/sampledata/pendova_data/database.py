"""The support database dati/pendova.db (SQLite).

Reference tables (field captions, layer captions, categories, indicators), the stored
queries, one statistics table per category and the empty link tables. Text columns that
the program compares are declared COLLATE NOCASE; yes/no columns hold -1 and 0.
"""
import os
import sqlite3

from . import indicators, layers
from .municipalities import REGION_LABELS
from .communities import NO_COMMUNITIES

YES, NO = -1, 0

SCHEMA = """
CREATE TABLE STRUTTURE (Label TEXT COLLATE NOCASE, Alias TEXT COLLATE NOCASE,
  Tabella TEXT COLLATE NOCASE, Tematizza INTEGER, Fieldjoin INTEGER);
CREATE TABLE ALIASTEMI (ALIAS TEXT COLLATE NOCASE, NOMETEMAORIGINALE TEXT COLLATE NOCASE);
CREATE TABLE CATEGORIE ([Codice Categoria] TEXT COLLATE NOCASE, Categoria TEXT COLLATE NOCASE,
  Tabella TEXT COLLATE NOCASE);
CREATE TABLE INDICATORI (ind TEXT COLLATE NOCASE, cod_ind TEXT COLLATE NOCASE, Cat TEXT COLLATE NOCASE,
  FONTE TEXT, ANNO TEXT, DESCRIZIONE TEXT);
CREATE TABLE QUERYDEFS (NAME TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT);
CREATE TABLE STRUCTJOIN (INCLUSO INTEGER, NOMECAMPO TEXT COLLATE NOCASE, ALIASCAMPO TEXT COLLATE NOCASE,
  TIPOCAMPO INTEGER, STRTIPOCAMPO TEXT COLLATE NOCASE, CONFLITTO INTEGER, NOMECONFLITTO TEXT COLLATE NOCASE,
  PATH TEXT COLLATE NOCASE, FILE TEXT COLLATE NOCASE, TIPOFONTE TEXT COLLATE NOCASE,
  COLLEGATOAPATH TEXT COLLATE NOCASE, COLLEGATOAFILE TEXT COLLATE NOCASE);
CREATE TABLE CAMPIJOIN (DBF TEXT COLLATE NOCASE, CAMPOAGGIUNTO TEXT COLLATE NOCASE, INDICELAYER INTEGER,
  PATH TEXT COLLATE NOCASE);
CREATE TABLE LISTAJOIN (PATHDB TEXT COLLATE NOCASE, NOMEDB TEXT COLLATE NOCASE, NOMETABELLA TEXT COLLATE NOCASE,
  CAMPOJOININT TEXT COLLATE NOCASE, CAMPOJOINEXT TEXT COLLATE NOCASE, SHPCOLLEGATO TEXT COLLATE NOCASE);
"""

QUERIES = [
    ("qryTutteCategorie",
     "SELECT [Codice Categoria], Categoria, Tabella FROM CATEGORIE ORDER BY [Codice Categoria]"),
    ("qrySelezioneIndicatoriFonti",
     "SELECT ind AS IND, FONTE, ANNO, cod_ind AS COD_IND FROM INDICATORI WHERE Cat = :pID ORDER BY cod_ind"),
    ("qryDescIndicatore",
     "SELECT ind, DESCRIZIONE FROM INDICATORI WHERE ind = :pID"),
]

# Captions of the layer fields; LABEL is named per layer below.
CAPTIONS = {
    "AREA": "Superficie in mq", "PERIMETER": "Perimetro in m", "ID": "NOMATCH",
    "LENGTH": "Lunghezza in m", "TIPO": "DUMMY", "PRO_COM": "Codice ISTAT del comune",
    "COD_REG": "Codice della regione", "COD_PRO": "Codice della provincia",
    "SIGLA": "Sigla della provincia", "NOME_BIL": "Denominazione bilingue",
    "POP2011": "Popolazione legale 2011", "ALTITUD": "Altitudine della sede in m",
    "PROG_MONT": "Codice della comunità montana", "N_COMUNI": "Numero di comuni",
    "SUP_KMQ": "Superficie in kmq", "DENSITA": "Densità in abitanti per kmq",
    "ALT_MEDIA": "Altitudine media delle sedi in m", "ALT_MIN": "Altitudine minima delle sedi in m",
    "ALT_MAX": "Altitudine massima delle sedi in m", "NOME": "Denominazione ufficiale",
    "N_PROV": "Numero di province", "REGIONE": "Regione", "LUNG_KM": "Lunghezza in km",
    "REGIONI": "Regioni del distretto",
}
LAYER_CAPTIONS = {
    "comuni": ("Comune", {"CAPOLUOGO": "Capoluogo di provincia"}),
    "commont": ("Comunità montana", {}),
    "regioni": ("Regione", {"CAPOLUOGO": "Capoluogo di regione"}),
    "province": ("Provincia", {}),
    "citta": ("Capoluogo di provincia", {}),
    "fiumi": ("Fiume", {}),
    "laghi": ("Lago", {}),
    "mari": ("Mare", {}),
    "bacini": ("Distretto idrografico", {}),
    "astrade": ("Autostrada", {"CODICE": "Numero dell'autostrada", "NOME": "Nome dell'autostrada"}),
    "strade": ("Strada statale", {"CODICE": "Numero della strada", "NOME": "Nome della strada"}),
    "ferrovie": ("Linea ferroviaria", {"CODICE": "Numero della linea"}),
    "parchi": ("Parco nazionale", {}),
}
JOINABLE = {"LABEL", "PRO_COM", "COD_REG", "COD_PRO", "SIGLA", "PROG_MONT", "CODICE"}
NOT_CLASSIFIABLE = {"AREA", "PERIMETER", "ID", "LENGTH", "LABEL", "NOME_BIL", "PRO_COM", "PROG_MONT",
                    "TIPO", "NOME", "REGIONI"}

ALIASES = {
    "regioni": "REGIONI", "province": "PROVINCE", "comuni": "COMUNI", "commont": "COMUNITÀ MONTANE",
    "citta": "CAPOLUOGHI DI PROVINCIA", "fiumi": "FIUMI", "laghi": "LAGHI", "mari": "MARI",
    "bacini": "DISTRETTI IDROGRAFICI", "astrade": "AUTOSTRADE", "strade": "STRADE STATALI",
    "ferrovie": "FERROVIE", "parchi": "PARCHI NAZIONALI",
}


def layer_names():
    """Every layer the program can show: (layer name, family of its fields)."""
    out = [(name, name) for name in layers.NATIONAL]
    for code in sorted(REGION_LABELS):
        out.append(("comu_" + code, "comuni"))
        if code not in NO_COMMUNITIES:
            out.append(("cmont_" + code, "commont"))
    return out


def aliases():
    rows = [(ALIASES[name], name) for name in layers.NATIONAL]
    for code in sorted(REGION_LABELS):
        rows.append(("COMUNI - " + REGION_LABELS[code], "comu_" + code))
        if code not in NO_COMMUNITIES:
            rows.append(("COMUNITÀ MONTANE - " + REGION_LABELS[code], "cmont_" + code))
    return rows


def structure_rows():
    rows = []
    for name, family in layer_names():
        label, extra = LAYER_CAPTIONS[family]
        for field, kind, _, _ in layers.FIELDS[family]:
            caption = label if field == "LABEL" else extra.get(field, CAPTIONS.get(field))
            assert caption, field
            classify = NO if field in NOT_CLASSIFIABLE else YES
            rows.append((field, caption, name.upper(), classify, YES if field in JOINABLE else NO))
    return rows


def write(path, cms, values, defs):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript("PRAGMA page_size = 4096; PRAGMA journal_mode = DELETE;")
    db.executescript(SCHEMA)
    db.executemany("INSERT INTO STRUTTURE VALUES (?,?,?,?,?)", structure_rows())
    db.executemany("INSERT INTO ALIASTEMI VALUES (?,?)", aliases())
    names = dict(indicators.CATEGORIES)
    db.executemany("INSERT INTO CATEGORIE VALUES (?,?,?)",
                   [(code, name, "C%sS" % code) for code, name in indicators.CATEGORIES])
    db.executemany("INSERT INTO INDICATORI VALUES (?,?,?,?,?,?)",
                   [(name, code, names[code[:2]], source, year, desc)
                    for code, name, desc, source, year, _ in defs])
    db.executemany("INSERT INTO QUERYDEFS VALUES (?,?)", QUERIES)
    db.execute("CREATE VIEW qryTutteCategorie AS " + QUERIES[0][1])
    for cat, _ in indicators.CATEGORIES:
        codes = [d[0] for d in defs if d[0][:2] == cat]
        cols = ["PROG_MONT TEXT COLLATE NOCASE"] + ["I%s REAL" % c[2:] for c in codes]
        db.execute('CREATE TABLE "%s" (%s)' % (cat, ", ".join(cols)))
        marks = ",".join("?" * (len(codes) + 1))
        db.executemany('INSERT INTO "%s" VALUES (%s)' % (cat, marks),
                       [[cm["prog_mont"]] + [values[cm["prog_mont"]][c] for c in codes] for cm in cms])
    db.commit()
    db.execute("VACUUM")
    db.close()
