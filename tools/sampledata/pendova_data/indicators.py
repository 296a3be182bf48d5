"""Indicator categories and indicators of the mountain communities, computed from the sources.

Each indicator has a five-character code: the two-digit category code and three digits.
Its column in a dBase statistics table is "_" + the code, in a statistics table of the
support database "I" + the last three digits.
"""
import math

from shapely.geometry import Point

# Seats of the regional governments (ISTAT codes), for the distance to the regional capital.
REGIONAL_CAPITALS = {
    "01": "001272", "02": "007003", "03": "015146", "04": "022205", "05": "027042",
    "06": "032006", "07": "010025", "08": "037006", "09": "048017", "10": "054039",
    "11": "042002", "12": "058091", "13": "066049", "14": "070006", "15": "063049",
    "16": "072006", "17": "076063", "18": "079023", "19": "082053", "20": "092009",
}

ISTAT = "ISTAT, Elenco dei comuni al 1 gennaio 2020"
CENSUS = "ISTAT, Censimento della popolazione 2011"
GEONAMES = "GeoNames, cities500"
OWN = "Elaborazione su ISTAT, GeoNames e Natural Earth"
HAND = "Elaborazione su ISTAT e GeoNames; tracciati schematici per capoluoghi"

CATEGORIES = [
    ("01", "Territorio"),
    ("02", "Popolazione"),
    ("03", "Insediamenti"),
    ("04", "Accessibilità"),
    ("05", "Lingue"),
    ("06", "Aree protette"),
    ("07", "Economia"),  # no source of the data set covers it: the category has no indicators
]


def _pct(part, whole):
    return round(100.0 * part / whole, 2) if whole else 0.0


def _mean(values):
    return round(sum(values) / len(values), 2) if values else 0.0


def definitions(geonames_year):
    """(code, name, description, source, year, function(ctx, members) -> number)."""
    def area(ctx, m):
        return sum(ctx.area_km2[c] for c in m)

    def alts(ctx, m):
        return [ctx.alt[c] for c in m]

    def pops(ctx, m):
        return [ctx.pop[c] for c in m]

    gy = geonames_year
    return [
        ("01001", "Superficie territoriale in kmq",
         "Somma delle superfici dei comuni della comunità montana, in chilometri quadrati, "
         "misurata sui confini comunali ricostruiti dalle località abitate.",
         OWN, "2020", lambda x, m: round(area(x, m), 2)),
        ("01002", "Numero di comuni",
         "Numero dei comuni che formano la comunità montana.", ISTAT, "2020",
         lambda x, m: len(m)),
        ("01003", "Altitudine media delle sedi comunali in m",
         "Media delle altitudini delle sedi dei comuni della comunità montana, in metri sul livello del mare.",
         GEONAMES, gy, lambda x, m: _mean(alts(x, m))),
        ("01004", "Altitudine minima delle sedi comunali in m",
         "Altitudine della sede comunale più bassa della comunità montana, in metri.",
         GEONAMES, gy, lambda x, m: min(alts(x, m))),
        ("01005", "Altitudine massima delle sedi comunali in m",
         "Altitudine della sede comunale più alta della comunità montana, in metri.",
         GEONAMES, gy, lambda x, m: max(alts(x, m))),
        ("01006", "Dislivello tra le sedi comunali in m",
         "Differenza tra l'altitudine della sede comunale più alta e quella della più bassa, in metri.",
         GEONAMES, gy, lambda x, m: max(alts(x, m)) - min(alts(x, m))),
        ("01007", "Superficie media dei comuni in kmq",
         "Superficie territoriale divisa per il numero dei comuni, in chilometri quadrati.",
         OWN, "2020", lambda x, m: round(area(x, m) / len(m), 2)),
        ("02001", "Popolazione legale 2011",
         "Somma della popolazione legale al censimento del 9 ottobre 2011 dei comuni della comunità montana.",
         CENSUS, "2011", lambda x, m: sum(pops(x, m))),
        ("02002", "Densità abitativa in abitanti per kmq",
         "Popolazione legale 2011 divisa per la superficie territoriale in chilometri quadrati.",
         CENSUS, "2011", lambda x, m: round(sum(pops(x, m)) / area(x, m), 2)),
        ("02003", "Popolazione media per comune",
         "Popolazione legale 2011 divisa per il numero dei comuni.",
         CENSUS, "2011", lambda x, m: _mean(pops(x, m))),
        ("02004", "Comuni sotto i 1000 abitanti in percentuale",
         "Quota percentuale dei comuni con meno di 1000 abitanti al censimento 2011.",
         CENSUS, "2011", lambda x, m: _pct(sum(1 for p in pops(x, m) if p < 1000), len(m))),
        ("02005", "Comuni sotto i 5000 abitanti in percentuale",
         "Quota percentuale dei comuni con meno di 5000 abitanti al censimento 2011.",
         CENSUS, "2011", lambda x, m: _pct(sum(1 for p in pops(x, m) if p < 5000), len(m))),
        ("02006", "Popolazione del comune più popoloso",
         "Popolazione legale 2011 del comune più popoloso della comunità montana.",
         CENSUS, "2011", lambda x, m: max(pops(x, m))),
        ("02007", "Quota di popolazione nel comune più popoloso",
         "Popolazione del comune più popoloso in percentuale della popolazione della comunità montana.",
         CENSUS, "2011", lambda x, m: _pct(max(pops(x, m)), sum(pops(x, m)))),
        ("03001", "Località abitate con almeno 500 abitanti",
         "Numero delle località abitate censite da GeoNames con almeno 500 abitanti, sedi comunali comprese.",
         GEONAMES, gy, lambda x, m: sum(x.places[c] for c in m)),
        ("03002", "Località abitate per comune",
         "Numero medio di località abitate con almeno 500 abitanti per comune.",
         GEONAMES, gy, lambda x, m: _mean([x.places[c] for c in m])),
        ("03003", "Località abitate per 100 kmq",
         "Località abitate con almeno 500 abitanti per cento chilometri quadrati di superficie.",
         GEONAMES, gy, lambda x, m: round(100.0 * sum(x.places[c] for c in m) / area(x, m), 2)),
        ("04001", "Distanza media dal capoluogo di provincia in km",
         "Media delle distanze in linea d'aria tra le sedi dei comuni e la sede del capoluogo "
         "della loro provincia, in chilometri.",
         OWN, "2020", lambda x, m: _mean([x.dist_prov[c] for c in m])),
        ("04002", "Distanza media dal capoluogo di regione in km",
         "Media delle distanze in linea d'aria tra le sedi dei comuni e il capoluogo della regione, in chilometri.",
         OWN, "2020", lambda x, m: _mean([x.dist_reg[c] for c in m])),
        ("04003", "Distanza media dalla costa in km",
         "Media delle distanze in linea d'aria tra le sedi dei comuni e il mare, in chilometri.",
         OWN, "2020", lambda x, m: _mean([x.dist_sea[c] for c in m])),
        ("04004", "Distanza media dal tracciato autostradale in km",
         "Media delle distanze tra le sedi dei comuni e il tracciato autostradale più vicino, "
         "in chilometri; i tracciati uniscono in linea retta le sedi dei comuni attraversati.",
         HAND, "2020", lambda x, m: _mean([x.dist_motorway[c] for c in m])),
        ("04005", "Distanza media dalla linea ferroviaria principale in km",
         "Media delle distanze tra le sedi dei comuni e la linea ferroviaria principale più vicina, "
         "in chilometri; le linee uniscono in linea retta le sedi dei comuni serviti.",
         HAND, "2020", lambda x, m: _mean([x.dist_railway[c] for c in m])),
        ("05001", "Comuni con denominazione bilingue",
         "Numero dei comuni che hanno una denominazione ufficiale anche in un'altra lingua.",
         ISTAT, "2020", lambda x, m: sum(1 for c in m if x.bilingual[c])),
        ("05002", "Quota di comuni con denominazione bilingue",
         "Comuni con denominazione bilingue in percentuale dei comuni della comunità montana.",
         ISTAT, "2020", lambda x, m: _pct(sum(1 for c in m if x.bilingual[c]), len(m))),
        ("05003", "Popolazione dei comuni bilingui",
         "Popolazione legale 2011 dei comuni con denominazione bilingue.",
         ISTAT, "2011", lambda x, m: sum(x.pop[c] for c in m if x.bilingual[c])),
        ("06001", "Comuni in un parco nazionale",
         "Numero dei comuni della comunità montana che fanno parte di un parco nazionale.",
         "Elaborazione su elenco dei comuni dei parchi nazionali", "2020",
         lambda x, m: sum(1 for c in m if c in x.park_members)),
        ("06002", "Superficie dei comuni dei parchi nazionali in percentuale",
         "Superficie dei comuni che fanno parte di un parco nazionale in percentuale della "
         "superficie territoriale della comunità montana.",
         "Elaborazione su elenco dei comuni dei parchi nazionali", "2020",
         lambda x, m: _pct(sum(x.area_km2[c] for c in m if c in x.park_members), area(x, m))),
    ]


class Context:
    """Per-municipality values the indicators are computed from."""

    def __init__(self, comuni, polys, seat, places, sea, motorways, railways, parks):
        self.area_km2 = {c: polys[c].area / 1e6 for c in polys}
        self.alt = {c["pro_com"]: seat[c["pro_com"]]["alt"] for c in comuni}
        self.pop = {c["pro_com"]: c["pop2011"] for c in comuni}
        self.bilingual = {c["pro_com"]: bool(c["nome_altra"]) for c in comuni}
        self.places = {c["pro_com"]: 0 for c in comuni}
        for p in places:
            if p["pro_com"] in self.places:
                self.places[p["pro_com"]] += 1
        capitals = {}
        for c in comuni:
            if c["capoluogo"]:
                capitals.setdefault(c["cod_pro"], []).append(seat[c["pro_com"]]["xy"])

        def km(a, b):
            return round(math.hypot(a[0] - b[0], a[1] - b[1]) / 1000.0, 2)

        self.dist_prov, self.dist_reg, self.dist_sea = {}, {}, {}
        self.dist_motorway, self.dist_railway = {}, {}
        for c in comuni:
            xy = seat[c["pro_com"]]["xy"]
            pt = Point(xy)
            code = c["pro_com"]
            self.dist_prov[code] = min(km(xy, k) for k in capitals[c["cod_pro"]])
            self.dist_reg[code] = km(xy, seat[REGIONAL_CAPITALS[c["cod_reg"]]]["xy"])
            self.dist_sea[code] = round(sea.distance(pt) / 1000.0, 2)
            self.dist_motorway[code] = round(motorways.distance(pt) / 1000.0, 2)
            self.dist_railway[code] = round(railways.distance(pt) / 1000.0, 2)
        self.park_members = set(parks)
