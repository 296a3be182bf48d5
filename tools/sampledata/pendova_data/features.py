"""The reference layers: rivers, lakes, seas, river-basin districts, roads, railways, parks.

Names, routes and members come from the small hand tables in hand/; geometry comes from
GSHHG/WDBII (rivers, lakes), Natural Earth (land, for the seas) and from the municipalities
built before (routes through their seats, parks and districts as unions of them).
"""
import os
import sys

from shapely.geometry import LineString, MultiLineString, MultiPoint, Point, Polygon
from shapely.ops import nearest_points, substring, unary_union, voronoi_diagram

from .sources import BBOX_LL, as_multipolygon, project, to_utm

HAND = os.path.join(os.path.dirname(__file__), "hand")

# The seven river-basin districts, approximated by whole regions.
DISTRICTS = [
    ("Distretto delle Alpi Orientali", ["04", "05", "06"]),
    ("Distretto del fiume Po", ["01", "02", "03", "08"]),
    ("Distretto dell'Appennino Settentrionale", ["07", "09"]),
    ("Distretto dell'Appennino Centrale", ["10", "11", "12", "13"]),
    ("Distretto dell'Appennino Meridionale", ["14", "15", "16", "17", "18"]),
    ("Distretto della Sardegna", ["20"]),
    ("Distretto della Sicilia", ["19"]),
]


def warn(msg):
    print("warning: " + msg, file=sys.stderr)


def read_hand(name):
    rows = []
    with open(os.path.join(HAND, name), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                rows.append(line.split(";"))
    return rows


class TownIndex:
    """Finds a municipality by its Italian name and province abbreviation."""

    def __init__(self, comuni):
        self.codes = {}
        for c in comuni:
            for name in {c["nome"], c["nome_bil"]}:
                self.codes[(name.lower(), c["sigla"])] = c["pro_com"]

    def find(self, text):
        name, sigla = text.rsplit(" ", 1)
        code = self.codes.get((name.lower(), sigla))
        if code is None:
            raise KeyError("municipality not found: " + text)
        return code


# ---------------------------------------------------------------- rivers
NEAR = 5000.0  # metres: how far a hand-table point may lie from its river


def _nearest_chain(chains, pt, used=()):
    d, i = min((line.distance(pt), i) for i, line in enumerate(chains) if i not in used)
    return i if d <= NEAR else None


def _linked(chains):
    """Chain i is linked to chain j when an end of i comes within 3 km of j (a confluence
    or a gap that WDBII leaves at a lake or a bin edge)."""
    links = {i: set() for i in range(len(chains))}
    for i, a in enumerate(chains):
        ends = [Point(a.coords[0]), Point(a.coords[-1])]
        for j, b in enumerate(chains):
            if i != j and any(b.distance(e) < 3000.0 for e in ends):
                links[i].add(j)
                links[j].add(i)
    return links


def _piece(line, frm, to):
    a, b = line.project(frm), line.project(to)
    if abs(a - b) < 1.0:
        return None
    return substring(line, min(a, b), max(a, b))


def build_rivers(chains, italy):
    """Each hand-table river follows the WDBII chains from its upper point to its mouth."""
    links = _linked(chains)
    out, used = [], set()
    for name, lon0, lat0, lon1, lat1 in read_hand("fiumi.csv"):
        src = Point(to_utm(float(lon0), float(lat0)))
        dst = Point(to_utm(float(lon1), float(lat1)))
        # Chains of rivers built before are not tried at the lower point: the mouth of a
        # tributary lies on its main river, which the table lists first.
        a, b = _nearest_chain(chains, src), _nearest_chain(chains, dst, used)
        if a is None and b is None:
            warn("river not in the network: " + name)
            continue
        if a is None or b is None:
            # WDBII often holds only the lower or the upper course: take that chain whole
            # up to the point that it reaches.
            i = a if b is None else b
            line = chains[i]
            near = src if b is None else dst
            ends = [Point(line.coords[0]), Point(line.coords[-1])]
            far = max(ends, key=lambda e: e.distance(near))
            src, dst, a, b = (near, far, i, i) if b is None else (far, near, i, i)
        if a != b:
            line = chains[a]
            end = min((Point(line.coords[0]), Point(line.coords[-1])), key=lambda e: e.distance(dst))
            if end.distance(dst) < 6000.0:
                # A tributary whose chain runs down to the confluence near the main river.
                b, dst = a, end
        prev, queue = {a: None}, [a]
        while queue and b not in prev:
            nxt = []
            for i in queue:
                for j in sorted(links[i]):
                    if j not in prev:
                        prev[j] = i
                        nxt.append(j)
            queue = nxt
        if b not in prev:
            # No link between the two chains: keep both, each cut at its own point.
            prev = {b: a, a: None}
        path, i = [], b
        while i is not None:
            path.append(i)
            i = prev[i]
        path.reverse()
        used.update(path)
        parts = []
        for k, i in enumerate(path):
            line = chains[i]
            start = src if k == 0 else nearest_points(line, chains[path[k - 1]])[0]
            stop = dst if k == len(path) - 1 else nearest_points(line, chains[path[k + 1]])[0]
            piece = _piece(line, start, stop)
            if piece is not None:
                parts.append(piece)
        geom = unary_union(parts).intersection(italy) if parts else None
        lines = [g for g in getattr(geom, "geoms", [geom]) if isinstance(g, LineString)] if geom else []
        if not lines:
            warn("river outside Italy: " + name)
            continue
        out.append((name, MultiLineString(lines)))
    return out


# ---------------------------------------------------------------- lakes
def build_lakes(lakes, italy):
    out = []
    used = set()
    for name, lon, lat in read_hand("laghi.csv"):
        pt = Point(to_utm(float(lon), float(lat)))
        best = None
        for i, lake in enumerate(lakes):
            d = lake.distance(pt)
            if d < 2500 and (best is None or d < best[0]):
                best = (d, i)
        if best is None or best[1] in used:
            warn("lake not found: " + name)
            continue
        used.add(best[1])
        geom = lakes[best[1]].intersection(italy)
        if geom.area < 1e4:
            warn("lake outside Italy: " + name)
            continue
        out.append((name, as_multipolygon(geom)))
    return out


# ---------------------------------------------------------------- seas
def build_seas(land, italy):
    lon0, lat0, lon1, lat1 = BBOX_LL
    steps = 40
    ring = ([(lon0 + (lon1 - lon0) * i / steps, lat0) for i in range(steps)]
            + [(lon1, lat0 + (lat1 - lat0) * i / steps) for i in range(steps)]
            + [(lon1 - (lon1 - lon0) * i / steps, lat1) for i in range(steps)]
            + [(lon0, lat1 - (lat1 - lat0) * i / steps) for i in range(steps)])
    box = project(Polygon(ring))
    water = box.difference(unary_union([land, italy]))
    water = unary_union([p for p in as_multipolygon(water).geoms if p.area > 5e9])
    seeds = read_hand("mari.csv")
    pts = [to_utm(float(lon), float(lat)) for _, lon, lat in seeds]
    minx, miny, maxx, maxy = box.bounds
    frame = Polygon([(minx - 1e5, miny - 1e5), (maxx + 1e5, miny - 1e5), (maxx + 1e5, maxy + 1e5),
                     (minx - 1e5, maxy + 1e5)])
    cells = voronoi_diagram(MultiPoint(pts), envelope=frame)
    parts = {}
    for cell in cells.geoms:
        for (name, _, _), xy in zip(seeds, pts):
            if cell.contains(Point(xy)):
                parts.setdefault(name, []).append(cell.intersection(water))
    order = []
    for name, _, _ in seeds:
        if name not in order:
            order.append(name)
    return [(name, as_multipolygon(unary_union(parts[name]))) for name in order]


# ---------------------------------------------------------------- districts, routes, parks
def build_districts(regions):
    return [(name, as_multipolygon(unary_union([regions[r] for r in codes])), codes)
            for name, codes in DISTRICTS]


def build_routes(filename, towns, seat):
    """Lines through the seats of the listed towns; rows with one code are joined."""
    out = []
    for row in read_hand(filename):
        code, name, stops = row[0], row[1], row[2:]
        try:
            pts = [seat[towns.find(s)]["xy"] for s in stops]
        except KeyError as e:
            warn("%s %s: %s" % (filename, code, e))
            continue
        line = LineString(pts)
        if out and out[-1][0] == code:
            prev = out[-1][2]
            out[-1] = (code, name if len(name) > len(out[-1][1]) else out[-1][1],
                       MultiLineString(list(prev.geoms) + [line]))
        else:
            out.append((code, name, MultiLineString([line])))
    return out


def build_parks(towns, polys):
    out = []
    for row in read_hand("parchi.csv"):
        name, members = row[0], row[1:]
        codes = []
        for m in members:
            try:
                codes.append(towns.find(m))
            except KeyError as e:
                warn("park %s: %s" % (name, e))
        if codes:
            out.append((name, as_multipolygon(unary_union([polys[c] for c in codes])), sorted(codes)))
    return out
