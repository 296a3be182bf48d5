"""Writes shapefiles and dBase tables through OGR, byte for byte reproducibly.

Field specs are tuples (name, kind, width, decimals) with kind "C" text, "N" integer,
"F" real. dBase headers carry a last-update date: it is pinned so that a rebuild gives
identical files.
"""
import os
import unicodedata

from osgeo import ogr

from .sources import UTM32

DBF_DATE = (120, 1, 1)  # 2020-01-01, the reference date of the municipality list
_KINDS = {"C": ogr.OFTString, "N": ogr.OFTInteger, "F": ogr.OFTReal}
_GEOMS = {"polygon": ogr.wkbMultiPolygon, "line": ogr.wkbMultiLineString, "point": ogr.wkbPoint,
          None: ogr.wkbNone}

ogr.UseExceptions()


def _remove(folder, name, exts):
    for ext in exts:
        path = os.path.join(folder, name + ext)
        if os.path.exists(path):
            os.remove(path)


def pin_dbf_date(path):
    """Fixes the header's last-update date and marks the code page (language driver 0x57,
    Windows ANSI 1252) so that readers without a .cpg file decode the names right."""
    with open(path, "r+b") as f:
        f.seek(1)
        f.write(bytes(DBF_DATE))
        f.seek(29)
        f.write(bytes([0x57]))


def _add_fields(layer, fields):
    for name, kind, width, dec in fields:
        fd = ogr.FieldDefn(name, _KINDS[kind])
        fd.SetWidth(width)
        if kind == "F":
            fd.SetPrecision(dec)
        layer.CreateField(fd)


def cp1252(text):
    """The text with every character that Windows-1252 lacks replaced by its base letter
    (Slovene and Ladin names such as Soči become Soci)."""
    out = []
    for ch in text:
        try:
            ch.encode("cp1252")
            out.append(ch)
        except UnicodeEncodeError:
            base = unicodedata.normalize("NFKD", ch)[0]
            out.append(base if base.encode("cp1252", "ignore") else "?")
    return "".join(out)


def _set(feat, fields, values):
    for (name, kind, width, dec), value in zip(fields, values):
        if value is None:
            continue
        if kind == "C":
            feat.SetField(name, cp1252(str(value))[:width])
        elif kind == "N":
            feat.SetField(name, int(value))
        else:
            feat.SetField(name, round(float(value), dec))


def write_layer(folder, name, kind, fields, rows):
    """rows: list of (shapely geometry, [values in field order])."""
    os.makedirs(folder, exist_ok=True)
    _remove(folder, name, (".shp", ".shx", ".dbf", ".prj", ".cpg"))
    drv = ogr.GetDriverByName("ESRI Shapefile")
    ds = drv.CreateDataSource(os.path.join(folder, name + ".shp"))
    layer = ds.CreateLayer(name, UTM32, _GEOMS[kind], options=["ENCODING=CP1252"])
    _add_fields(layer, fields)
    defn = layer.GetLayerDefn()
    for geom, values in rows:
        feat = ogr.Feature(defn)
        _set(feat, fields, values)
        g = ogr.CreateGeometryFromWkb(geom.wkb)
        if kind == "polygon":
            g = ogr.ForceToMultiPolygon(g)
        elif kind == "line":
            g = ogr.ForceToMultiLineString(g)
        feat.SetGeometry(g)
        layer.CreateFeature(feat)
    ds = None
    pin_dbf_date(os.path.join(folder, name + ".dbf"))


def write_table(folder, name, fields, rows):
    """A dBase table without geometry; rows: lists of values in field order."""
    os.makedirs(folder, exist_ok=True)
    _remove(folder, name, (".dbf", ".cpg"))
    drv = ogr.GetDriverByName("ESRI Shapefile")
    ds = drv.CreateDataSource(os.path.join(folder, name + ".dbf"))
    layer = ds.CreateLayer(name, None, ogr.wkbNone, options=["ENCODING=CP1252"])
    _add_fields(layer, fields)
    defn = layer.GetLayerDefn()
    for values in rows:
        feat = ogr.Feature(defn)
        _set(feat, fields, values)
        layer.CreateFeature(feat)
    ds = None
    _remove(folder, name, (".cpg",))
    pin_dbf_date(os.path.join(folder, name + ".dbf"))
