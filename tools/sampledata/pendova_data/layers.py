"""Field layouts of every layer and the writing of the layer folders and pristine copies.

Every table: fields 0 and 1 technical, field 2 LABEL (the feature's name), then the
layer's own fields. Mountain-community tables have PROG_MONT as field 5.
"""
import os
import shutil

from . import writer

# (name, kind, width, decimals); kinds: C text, N integer, F real.
AREA = [("AREA", "F", 18, 1), ("PERIMETER", "F", 14, 1)]
LINE = [("ID", "N", 6, 0), ("LENGTH", "F", 14, 1)]
POINT = [("ID", "N", 6, 0), ("TIPO", "N", 2, 0)]

FIELDS = {
    "comuni": AREA + [("LABEL", "C", 60, 0), ("PRO_COM", "C", 6, 0), ("COD_REG", "C", 2, 0),
                      ("COD_PRO", "C", 3, 0), ("SIGLA", "C", 2, 0), ("NOME_BIL", "C", 80, 0),
                      ("POP2011", "N", 9, 0), ("ALTITUD", "N", 5, 0), ("CAPOLUOGO", "N", 1, 0),
                      ("PROG_MONT", "C", 5, 0)],
    "commont": AREA + [("LABEL", "C", 80, 0), ("COD_REG", "C", 2, 0), ("N_COMUNI", "N", 3, 0),
                       ("PROG_MONT", "C", 5, 0), ("POP2011", "N", 9, 0), ("SUP_KMQ", "F", 10, 2),
                       ("DENSITA", "F", 10, 2), ("ALT_MEDIA", "F", 7, 1), ("ALT_MIN", "N", 5, 0),
                       ("ALT_MAX", "N", 5, 0), ("COD_PRO", "C", 3, 0), ("SIGLA", "C", 2, 0)],
    "regioni": AREA + [("LABEL", "C", 30, 0), ("COD_REG", "C", 2, 0), ("NOME", "C", 60, 0),
                       ("CAPOLUOGO", "C", 40, 0), ("N_PROV", "N", 3, 0), ("N_COMUNI", "N", 5, 0),
                       ("POP2011", "N", 9, 0), ("SUP_KMQ", "F", 10, 2), ("DENSITA", "F", 10, 2)],
    "province": AREA + [("LABEL", "C", 60, 0), ("COD_PRO", "C", 3, 0), ("SIGLA", "C", 2, 0),
                        ("COD_REG", "C", 2, 0), ("REGIONE", "C", 30, 0), ("N_COMUNI", "N", 4, 0),
                        ("POP2011", "N", 9, 0), ("SUP_KMQ", "F", 10, 2), ("DENSITA", "F", 10, 2)],
    "citta": POINT + [("LABEL", "C", 60, 0), ("PRO_COM", "C", 6, 0), ("SIGLA", "C", 2, 0),
                      ("COD_REG", "C", 2, 0), ("POP2011", "N", 9, 0), ("ALTITUD", "N", 5, 0)],
    "fiumi": LINE + [("LABEL", "C", 40, 0), ("LUNG_KM", "F", 8, 1)],
    "laghi": AREA + [("LABEL", "C", 40, 0), ("SUP_KMQ", "F", 10, 2)],
    "mari": AREA + [("LABEL", "C", 40, 0), ("SUP_KMQ", "F", 12, 1)],
    "bacini": AREA + [("LABEL", "C", 60, 0), ("REGIONI", "C", 120, 0), ("SUP_KMQ", "F", 10, 2),
                      ("POP2011", "N", 9, 0)],
    "astrade": LINE + [("LABEL", "C", 60, 0), ("CODICE", "C", 5, 0), ("NOME", "C", 50, 0),
                       ("LUNG_KM", "F", 8, 1)],
    "strade": LINE + [("LABEL", "C", 60, 0), ("CODICE", "C", 6, 0), ("NOME", "C", 60, 0),
                      ("LUNG_KM", "F", 8, 1)],
    "ferrovie": LINE + [("LABEL", "C", 60, 0), ("CODICE", "C", 3, 0), ("LUNG_KM", "F", 8, 1)],
    "parchi": AREA + [("LABEL", "C", 80, 0), ("N_COMUNI", "N", 3, 0), ("SUP_KMQ", "F", 10, 2),
                      ("POP2011", "N", 9, 0)],
}
KINDS = {"citta": "point", "fiumi": "line", "astrade": "line", "strade": "line", "ferrovie": "line"}
NATIONAL = ["regioni", "province", "comuni", "commont", "citta", "fiumi", "laghi", "mari",
            "bacini", "astrade", "strade", "ferrovie", "parchi"]
STAT_BASE = FIELDS["commont"][:6]  # the first columns every statistics table repeats


def kind(layer):
    return KINDS.get(layer, "polygon")


def stat_table_name(cat, region=None):
    return "c%ss" % cat + (region or "")


def write_all(out, layers, regional, stats):
    """layers: name -> rows for Italia/; regional: code -> {"comu": rows, "cmont": rows};
    stats: (region or None) -> {category: (fields, rows)}. Also fills originali/."""
    italia = os.path.join(out, "Italia")
    orig = os.path.join(out, "originali")
    os.makedirs(orig, exist_ok=True)
    for name in NATIONAL:
        writer.write_layer(italia, name, kind(name), FIELDS[name], layers[name])
        shutil.copyfile(os.path.join(italia, name + ".dbf"), os.path.join(orig, name + ".dbf"))
    shutil.copyfile(os.path.join(italia, "commont.dbf"), os.path.join(italia, "combase.dbf"))
    for cat, (fields, rows) in sorted(stats[None].items()):
        writer.write_table(italia, stat_table_name(cat), fields, rows)
    for code in sorted(regional):
        folder = os.path.join(italia, code)
        comu = "comu_" + code
        writer.write_layer(folder, comu, "polygon", FIELDS["comuni"], regional[code]["comu"])
        shutil.copyfile(os.path.join(folder, comu + ".dbf"), os.path.join(orig, comu + ".dbf"))
        if regional[code].get("cmont") is None:
            continue
        cmont = "cmont_" + code
        writer.write_layer(folder, cmont, "polygon", FIELDS["commont"], regional[code]["cmont"])
        shutil.copyfile(os.path.join(folder, cmont + ".dbf"), os.path.join(orig, cmont + ".dbf"))
        shutil.copyfile(os.path.join(folder, cmont + ".dbf"), os.path.join(folder, "combase.dbf"))
        for cat, (fields, rows) in sorted(stats[code].items()):
            writer.write_table(folder, stat_table_name(cat, code), fields, rows)
