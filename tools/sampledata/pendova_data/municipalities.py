"""Municipality polygons and the layers dissolved from them (provinces, regions, capitals).

A municipality is the union of the Voronoi cells of its GeoNames places (its seat and its
other populated places), computed province by province and clipped to the province
outline of Natural Earth, so that neighbours share their edges exactly.
"""
import collections
import math

from shapely.geometry import MultiPoint, Point, Polygon
from shapely.ops import unary_union, voronoi_diagram
from shapely.strtree import STRtree

from .sources import SEAT_CODES, as_multipolygon, to_utm

# 110-province codes that no 2020 province carries any more (Sardinia before 2016).
SARDINIA_110 = {92: "CA", 104: "OT", 105: "OG", 106: "VS", 107: "CI"}

# The names of the region list of the main window, by ISTAT region code.
REGION_LABELS = {
    "01": "PIEMONTE", "02": "VALLE D'AOSTA", "03": "LOMBARDIA", "04": "TRENTINO ALTO ADIGE",
    "05": "VENETO", "06": "FRIULI VENEZIA GIULIA", "07": "LIGURIA", "08": "EMILIA ROMAGNA",
    "09": "TOSCANA", "10": "UMBRIA", "11": "MARCHE", "12": "LAZIO", "13": "ABRUZZO",
    "14": "MOLISE", "15": "CAMPANIA", "16": "PUGLIA", "17": "BASILICATA", "18": "CALABRIA",
    "19": "SICILIA", "20": "SARDEGNA",
}

FALLBACK_RADIUS = 1500.0  # metres: municipalities whose island or exclave Natural Earth lacks


def ne_province_of(comuni):
    """Maps each ISTAT code to the abbreviation of its province of the 110-province era."""
    votes = collections.defaultdict(collections.Counter)
    for c in comuni:
        votes[int(c["cod110"]) // 1000][c["sigla"]] += 1
    code110 = {k: v.most_common(1)[0][0] for k, v in votes.items()}
    code110.update(SARDINIA_110)
    return {c["pro_com"]: code110[int(c["cod110"]) // 1000] for c in comuni}


def seats(comuni, places):
    """The seat of every municipality: its GeoNames place of highest administrative rank."""
    rank = {code: i for i, code in enumerate(SEAT_CODES)}
    best = {}
    for p in places:
        if p["code"] not in rank:
            continue
        key = (rank[p["code"]], -p["pop"], p["id"])
        if p["pro_com"] not in best or key < best[p["pro_com"]][0]:
            best[p["pro_com"]] = (key, p)
    out = {}
    for c in comuni:
        p = best[c["pro_com"]][1]
        out[c["pro_com"]] = {"xy": to_utm(p["lon"], p["lat"]), "alt": p["alt"], "name": p["name"]}
    return out


def _cells(points, outline):
    """Voronoi cells of points (list of (xy, key)) clipped to outline; returns key -> [cells]."""
    unique = {}
    for xy, key in points:
        unique.setdefault(xy, key)
    coords = sorted(unique)
    if len(coords) == 1:
        return {unique[coords[0]]: [outline]}
    minx, miny, maxx, maxy = outline.bounds
    pad = max(maxx - minx, maxy - miny)
    env = Polygon([(minx - pad, miny - pad), (maxx + pad, miny - pad), (maxx + pad, maxy + pad),
                   (minx - pad, maxy + pad)])
    diagram = voronoi_diagram(MultiPoint(coords), envelope=env)
    pts = [Point(c) for c in coords]
    tree = STRtree(pts)
    index = {id(p): i for i, p in enumerate(pts)}
    out = collections.defaultdict(list)
    for cell in diagram.geoms:
        owner = None
        for p in tree.query(cell):
            if cell.contains(p):
                owner = coords[index[id(p)]]
                break
        if owner is None:
            continue
        clipped = cell.intersection(outline)
        if not clipped.is_empty and clipped.area > 0:
            out[unique[owner]].append(clipped)
    return out


def build_polygons(comuni, places, provinces_ne, seat):
    """Returns pro_com -> MultiPolygon for all municipalities, and the list of those that
    got a circle around their seat because no cell of theirs fell on land."""
    ne_of = ne_province_of(comuni)
    known = {c["pro_com"] for c in comuni}
    by_prov = collections.defaultdict(list)
    for p in places:
        if p["pro_com"] in known:
            by_prov[ne_of[p["pro_com"]]].append((to_utm(p["lon"], p["lat"]), p["pro_com"]))
    for c in comuni:  # every seat is a generator even if GeoNames filed it elsewhere
        by_prov[ne_of[c["pro_com"]]].append((seat[c["pro_com"]]["xy"], c["pro_com"]))
    polys = {}
    for sigla in sorted(by_prov):
        for code, parts in sorted(_cells(by_prov[sigla], provinces_ne[sigla]).items()):
            geom = unary_union(parts)
            polys[code] = as_multipolygon(geom.buffer(0) if not geom.is_valid else geom)
    fallback = []
    taken = STRtree(list(polys.values()))
    for c in comuni:
        code = c["pro_com"]
        if code in polys and polys[code].area > 0:
            continue
        x, y = seat[code]["xy"]
        circle = Point(x, y).buffer(FALLBACK_RADIUS, 32)
        rest = circle
        for other in taken.query(circle):
            rest = rest.difference(other)
        polys[code] = as_multipolygon(rest if rest.area > circle.area * 0.2 else circle)
        fallback.append(code)
    return polys, sorted(fallback)


def dissolve(groups):
    """Union of the polygons of each group: key -> MultiPolygon, small slivers filled."""
    out = {}
    for key in sorted(groups):
        geom = unary_union(groups[key])
        geom = as_multipolygon(geom)
        cleaned = []
        for poly in geom.geoms:
            holes = [r for r in poly.interiors if Polygon(r).area > 20000.0]
            cleaned.append(Polygon(poly.exterior, holes))
        out[key] = as_multipolygon(unary_union(cleaned))
    return out


def perimeter(geom):
    return geom.length


def round_km2(area_m2):
    return round(area_m2 / 1e6, 2)


def distance_km(a, b):
    return round(math.hypot(a[0] - b[0], a[1] - b[1]) / 1000.0, 2)
