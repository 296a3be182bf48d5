"""Mountain communities derived from the municipalities.

A community is a group of neighbouring municipalities of one province whose seats lie at
MIN_ALTITUDE metres or more. Groups larger than MAX_MEMBERS are cut in two along their long
axis until they fit; groups of fewer than MIN_MEMBERS are dropped. Sicily has none: the
program has no regional mountain-community layer for it.
"""
import collections
import math

from shapely.strtree import STRtree

MIN_ALTITUDE = 300
MAX_MEMBERS = 18
MIN_MEMBERS = 3
NO_COMMUNITIES = {"19"}


def _adjacency(codes, polys):
    geoms = [polys[c] for c in codes]
    tree = STRtree(geoms)
    index = {id(g): i for i, g in enumerate(geoms)}
    adj = collections.defaultdict(set)
    for i, g in enumerate(geoms):
        for other in tree.query(g):
            j = index[id(other)]
            if j <= i:
                continue
            if g.intersection(other).length > 1.0:
                adj[codes[i]].add(codes[j])
                adj[codes[j]].add(codes[i])
    return adj


def _components(members, adj):
    left = set(members)
    out = []
    for start in sorted(members):
        if start not in left:
            continue
        comp, stack = [], [start]
        left.discard(start)
        while stack:
            c = stack.pop()
            comp.append(c)
            for n in sorted(adj[c]):
                if n in left:
                    left.discard(n)
                    stack.append(n)
        out.append(sorted(comp))
    return out


def _split(group, adj, xy):
    """Cuts a group at the median of its long axis until every part fits."""
    if len(group) <= MAX_MEMBERS:
        return [group]
    n = len(group)
    mx = sum(xy[c][0] for c in group) / n
    my = sum(xy[c][1] for c in group) / n
    sxx = sum((xy[c][0] - mx) ** 2 for c in group)
    syy = sum((xy[c][1] - my) ** 2 for c in group)
    sxy = sum((xy[c][0] - mx) * (xy[c][1] - my) for c in group)
    angle = 0.5 * math.atan2(2 * sxy, sxx - syy)
    ux, uy = math.cos(angle), math.sin(angle)
    ordered = sorted(group, key=lambda c: ((xy[c][0] - mx) * ux + (xy[c][1] - my) * uy, c))
    halves = [ordered[: n // 2], ordered[n // 2:]]
    out = []
    for half in halves:
        for comp in _components(half, adj):
            out.extend(_split(comp, adj, xy))
    return out


def build(comuni, polys, seat):
    """Returns the communities, each a dict with prog_mont, name, cod_reg, cod_pro, sigla and
    the sorted ISTAT codes of its members, ordered by their code."""
    by_prov = collections.defaultdict(list)
    for c in comuni:
        alt = seat[c["pro_com"]]["alt"]
        if c["cod_reg"] in NO_COMMUNITIES or alt is None or alt < MIN_ALTITUDE:
            continue
        by_prov[(c["cod_reg"], c["cod_pro"])].append(c["pro_com"])
    info = {c["pro_com"]: c for c in comuni}
    xy = {code: seat[code]["xy"] for code in info}
    groups = []
    for key in sorted(by_prov):
        members = by_prov[key]
        adj = _adjacency(members, polys)
        for comp in _components(members, adj):
            for part in _split(comp, adj, xy):
                if len(part) >= MIN_MEMBERS:
                    groups.append((key, sorted(part)))
    groups.sort(key=lambda g: (g[0], g[1][0]))
    seq = collections.Counter()
    out = []
    for (cod_reg, cod_pro), members in groups:
        seq[cod_reg] += 1
        head = max(members, key=lambda m: (info[m]["pop2011"], -int(m)))
        out.append({
            "prog_mont": "%s%03d" % (cod_reg, seq[cod_reg]),
            "name": "Comunità montana " + info[head]["nome"],
            "cod_reg": cod_reg,
            "cod_pro": cod_pro,
            "sigla": info[head]["sigla"],
            "members": members,
        })
    return out
