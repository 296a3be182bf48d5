#!/usr/bin/python3
"""Times QGIS doing the work our benchmarks time, on the same shipped data and machine, so that
both figures come from one run. Run with Debian's python3-qgis installed:

    QT_QPA_PLATFORM=offscreen /usr/bin/python3 bench/qgis/confronto.py [repetitions] \
        [--nostri build/bench/bench_firstaction] [--solo-prime]

Each line gives the median in milliseconds and the benchmark of ours it stands beside. Every
repetition starts from the state the user meets (a layer opened anew from its files where ours
reads the file; warm where ours is warm, and named so) and checks its result, as our
benchmarks do.
Last, the work our fresh-process benchmarks time is timed in QGIS the same way, a new process
per repetition: each first action of bench_firstaction, the opening of a project
(bench_project's BM_ApriProgettoPrimaVolta: QGIS reads the 13 layers' project and draws the
map) and the map page to PDF (bench_printmap's BM_StampaMappaPdf: QGIS draws its map inside
the export, as ours makes its map picture inside). With --nostri our benchmarks run too (the
other two from the folder of the one named) and each line gives both medians and how many
times faster ours is: at least 3 is wanted of the first actions, and the script fails otherwise;
the ratios of the project and of the page are shown beside the bounds of ours. --solo-prime
leaves out the warm work and times only the fresh processes.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from qgis.core import (
    QgsApplication, QgsExpression, QgsExpressionContext, QgsExpressionContextUtils, QgsClassificationQuantile, QgsCoordinateReferenceSystem, QgsFeatureRequest,
    QgsFillSymbol, QgsGraduatedSymbolRenderer, QgsLayout, QgsLayoutExporter, QgsLayoutItemMap,
    QgsLayoutItemAttributeTable, QgsLayoutFrame, QgsLayoutPoint, QgsLayoutSize, QgsMapRendererParallelJob,
    QgsMapRendererSequentialJob, QgsMapSettings, QgsProject, QgsUnitTypes, QgsVectorFileWriter,
    QgsVectorLayer, QgsVectorLayerCache, QgsVectorLayerJoinInfo, QgsCoordinateTransformContext,
    QgsLayoutMultiFrame, QgsSingleSymbolRenderer)
from qgis.gui import QgsAttributeTableFilterModel, QgsAttributeTableModel, QgsAttributeTableView, QgsMapCanvas
from qgis.PyQt.QtCore import QSize, Qt
from qgis.PyQt.QtGui import QColor, QImage

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ITALIA = os.path.join(ROOT, "data", "Italia")
ARGS = sys.argv[1:]
CHILD = ARGS[1:3] if ARGS[:1] == ["--prima-azione"] else None  # what, folder of the sources
PRINTED = ("fiumi", "regioni", "comuni")  # the layers of the printed map page
OURS = ARGS[ARGS.index("--nostri") + 1] if "--nostri" in ARGS else None
FIRST_ONLY = "--solo-prime" in ARGS  # only the fresh processes, not the warm work
REPS = next((int(a) for a in ARGS if a.isdigit()), 7)
ROWS = 7904
LAYERS13 = ["astrade", "bacini", "citta", "commont", "comuni", "ferrovie", "fiumi", "laghi", "mari",
            "parchi", "province", "regioni", "strade"]

app = QgsApplication([], True)
app.initQgis()
work = tempfile.mkdtemp(prefix="qgis-confronto-")


def copy_layer(name, folder):
    for ext in (".shp", ".shx", ".dbf", ".cpg", ".prj"):
        src = os.path.join(ITALIA, name + ext)
        if os.path.exists(src):
            shutil.copy(src, os.path.join(folder, name + ext))
    return os.path.join(folder, name + ".shp")


def dbf_options():
    # Without a driver the writer makes a GeoPackage, whatever the file's name.
    options = QgsVectorFileWriter.SaveVectorOptions()
    options.driverName = "DBF file"
    return options


def open_layer(path, name="comuni"):
    layer = QgsVectorLayer(path, name, "ogr")
    assert layer.isValid(), path
    return layer


# --- the first action of a fresh process -----------------------------------------------------
# Our bench_firstaction times each action as the first of a program just started; QGIS is
# timed the same way: a new process per repetition, the layer on the map and (but for the
# table's opening) its attribute table open, untimed; then the action, on the clock and in CPU.


def attribute_table(layer, canvas, settle=True):
    cache = QgsVectorLayerCache(layer, 10000)
    model = QgsAttributeTableModel(cache)
    model.loadLayer()
    filt = QgsAttributeTableFilterModel(canvas, model)
    view = QgsAttributeTableView()
    view.setModel(filt)
    view.resize(1000, 700)
    view.show()
    view.viewport().repaint()
    if settle:
        app.processEvents()
    return cache, model, filt, view


def first_action(what, sources):
    folder = tempfile.mkdtemp(prefix="qgis-prima-")
    layer = open_layer(copy_layer("comuni", folder))
    project = QgsProject.instance()
    project.addMapLayer(layer)
    canvas = QgsMapCanvas()
    canvas.resize(800, 600)
    canvas.setLayers([layer])
    canvas.setExtent(layer.extent())
    canvas.show()
    canvas.refreshAllLayers()
    canvas.waitWhileRendering()
    table = attribute_table(layer, canvas) if what != "tabella" else None
    app.processEvents()
    out = os.path.join(folder, "esportati.dbf")

    wall, cpu = time.perf_counter(), time.process_time()
    if what == "tabella":
        table = attribute_table(layer, canvas)
    elif what == "filtro":
        cache, model, filt, view = table
        context = QgsExpressionContext(QgsExpressionContextUtils.globalProjectLayerScopes(layer))
        filt.setFilterMode(QgsAttributeTableFilterModel.ShowFilteredList)
        filt.setFilterExpression(QgsExpression("POP2011 > 2530"), context)
        filt.filterFeatures()
        view.viewport().repaint()
        app.processEvents()
    elif what == "esporta":
        options = QgsVectorFileWriter.SaveVectorOptions()
        options.driverName = "DBF file"
        err = QgsVectorFileWriter.writeAsVectorFormatV3(layer, out,
                                                        QgsCoordinateTransformContext(), options)
        assert err[0] == QgsVectorFileWriter.NoError, err
    else:
        # The join, then the attribute table shown anew with the joined columns and the map
        # redrawn, as ours reopens the table window and redraws the layer after "Fine".
        source = os.path.join(sources, "fonte.dbf" if what == "fine-dbase" else "fonte.csv")
        fonte = QgsVectorLayer(source, "fonte", "ogr")
        assert fonte.isValid(), source
        info = QgsVectorLayerJoinInfo()
        info.setJoinLayer(fonte)
        info.setJoinFieldName("CODICE")
        info.setTargetFieldName("PRO_COM")
        info.setUsingMemoryCache(True)
        assert layer.addJoin(info)
        table = attribute_table(layer, canvas)
        canvas.refreshAllLayers()
        canvas.waitWhileRendering()
    wall, cpu = (time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000

    # The result, checked untimed.
    if what == "tabella":
        assert table[1].rowCount() == ROWS
    elif what == "filtro":
        assert 3000 < table[2].rowCount() < 5000, table[2].rowCount()
    elif what == "esporta":
        written = QgsVectorLayer(out, "esportati", "ogr")
        assert written.featureCount() == ROWS and len(written.fields()) == len(layer.fields())
    else:
        names = [f.name() for f in layer.fields()]
        assert any(n.endswith("DENOM") for n in names), names
        assert table[1].rowCount() == ROWS
        denom = next(i for i, n in enumerate(names) if n.endswith("DENOM"))
        assert all(f.attributes()[denom] is not None for f in layer.getFeatures())
    print(f"ok {wall:.3f} {cpu:.3f}", flush=True)
    shutil.rmtree(folder, ignore_errors=True)


def first_project(sources):
    """The project of the 13 layers (written untimed in `sources`) opened in a fresh process, its
    map drawn: ours opens default.pdv and draws its map and legend."""
    canvas = QgsMapCanvas()
    canvas.resize(1300, 1000)
    canvas.show()
    app.processEvents()
    project = QgsProject.instance()
    wall, cpu = time.perf_counter(), time.process_time()
    ok = project.read(os.path.join(sources, "progetto", "default.qgs"))
    layers = list(project.mapLayers().values())
    canvas.setLayers(layers)
    canvas.setExtent(canvas.fullExtent())
    canvas.refreshAllLayers()
    canvas.waitWhileRendering()
    app.processEvents()
    wall, cpu = (time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000
    assert ok and len(layers) == len(LAYERS13), (ok, len(layers))
    assert all(layer.isValid() and layer.featureCount() > 0 for layer in layers)
    print(f"ok {wall:.3f} {cpu:.3f}", flush=True)


def map_page(project, layers, out):
    """The landscape A4 page with the map of `layers`, exported to `out`: the map is drawn inside
    the export."""
    layout = QgsLayout(project)
    layout.initializeDefaults()
    page = layout.pageCollection().page(0)
    page.setPageSize("A4", page.Landscape)
    item = QgsLayoutItemMap(layout)
    item.attemptMove(QgsLayoutPoint(10, 10, QgsUnitTypes.LayoutMillimeters))
    item.attemptResize(QgsLayoutSize(200, 180, QgsUnitTypes.LayoutMillimeters))
    item.setLayers(layers)
    item.setExtent(layers[-1].extent())
    layout.addLayoutItem(item)
    return QgsLayoutExporter(layout).exportToPdf(out, QgsLayoutExporter.PdfExportSettings()) \
        == QgsLayoutExporter.Success


def written_pdf(out):
    with open(out, "rb") as f:
        return f.read(5) == b"%PDF-"


def first_pdf():
    """The map page to PDF in a fresh process, the three layers on the map and drawn before, as
    ours has them when the user prints."""
    folder = tempfile.mkdtemp(prefix="qgis-pdf-")
    project = QgsProject.instance()
    layers = [open_layer(copy_layer(name, folder), name) for name in PRINTED]
    for layer in layers:
        project.addMapLayer(layer)
    canvas = QgsMapCanvas()
    canvas.resize(1200, 860)
    canvas.setLayers(layers)
    canvas.setExtent(layers[-1].extent())
    canvas.show()
    canvas.refreshAllLayers()
    canvas.waitWhileRendering()
    app.processEvents()
    out = os.path.join(folder, "mappa.pdf")
    wall, cpu = time.perf_counter(), time.process_time()
    ok = map_page(project, layers, out)
    wall, cpu = (time.perf_counter() - wall) * 1000, (time.process_time() - cpu) * 1000
    assert ok and written_pdf(out)
    print(f"ok {wall:.3f} {cpu:.3f}", flush=True)
    shutil.rmtree(folder, ignore_errors=True)


if CHILD:
    shutil.rmtree(work, ignore_errors=True)
    if CHILD[0] == "progetto":
        first_project(CHILD[1])
    elif CHILD[0] == "mappa-pdf":
        first_pdf()
    else:
        first_action(*CHILD)
    # QGIS may crash on its way out with layers and windows still alive: the answer is printed.
    os._exit(0)


def timed(label, ours, run, reps=REPS):
    """The median of `run` repeated in this process: warm, and its line says so."""
    label = label if label.endswith("(warm)") else label + " (warm)"
    times = []
    for _ in range(reps):
        t = time.perf_counter()
        ok = run()
        times.append((time.perf_counter() - t) * 1000)
        assert ok, label
    print(f"{label:48s} {statistics.median(times):9.1f} ms   (ours: {ours})", flush=True)


comuni = copy_layer("comuni", work)


def style(layer):
    symbol = QgsFillSymbol.createSimple({"color": "255,255,0", "outline_color": "0,0,0",
                                         "outline_width": "0"})
    layer.setRenderer(QgsSingleSymbolRenderer(symbol))


def render(layers, parallel):
    settings = QgsMapSettings()
    settings.setLayers(layers)
    settings.setOutputSize(QSize(1920, 1080))
    settings.setExtent(layers[0].extent())
    settings.setBackgroundColor(QColor(255, 255, 255))
    job = QgsMapRendererParallelJob(settings) if parallel else QgsMapRendererSequentialJob(settings)
    job.start()
    job.waitForFinished()
    img = job.renderedImage()
    if img.isNull():
        return False
    drawn = sum(img.pixel(x, y) & 0xffffff != 0xffffff
                for x in range(0, 1920, 40) for y in range(0, 1080, 40))
    return drawn > 100


def warm():
    """The work our warm benchmarks time, each repetition in this process."""
    # --- the map ------------------------------------------------------------------------------
    shown = open_layer(comuni)
    style(shown)
    render([shown], False)
    timed("redraw Italy 1920x1080, one thread", "BM_RedrawItaly", lambda: render([shown], False))
    timed("redraw Italy 1920x1080, parallel", "BM_RedrawItaly",
          lambda: render([shown], True))


    def first_redraw():
        layer = open_layer(comuni)
        style(layer)
        return render([layer], True)


    timed("open the layer and draw it", "BM_OpenLayer + BM_RedrawItalyFirst", first_redraw)

    # --- the attribute table --------------------------------------------------------------------
    canvas = QgsMapCanvas()


    def open_table():
        layer = open_layer(comuni)
        cache, model, filt, view = attribute_table(layer, canvas, settle=False)
        open_table.keep = (layer, cache, model, filt, view)
        return model.rowCount() == ROWS


    timed("attribute table opened and drawn", "BM_ApriTabellaComuniWarm", open_table)


    def sort_table():
        layer, cache, model, filt, view = open_table.keep
        col = layer.fields().indexOf("POP2011")
        sort_table.order = Qt.DescendingOrder if getattr(sort_table, "order", 0) == Qt.AscendingOrder \
            else Qt.AscendingOrder
        filt.sort(col, sort_table.order)
        view.viewport().repaint()
        first = filt.data(filt.index(0, col), Qt.EditRole)
        last = filt.data(filt.index(ROWS - 1, col), Qt.EditRole)
        return first <= last if sort_table.order == Qt.AscendingOrder else first >= last


    def first_sort():
        open_table()
        t = time.perf_counter()
        ok = sort_table()
        first_sort.ms.append((time.perf_counter() - t) * 1000)
        return ok


    first_sort.ms = []
    for _ in range(REPS):
        assert first_sort()
    print(f"{'first sort by population after opening (warm)':48s} {statistics.median(first_sort.ms):9.1f} ms"
          "   (ours: BM_OrdinaPerPopolazioneWarm)", flush=True)
    timed("sort again in the open table", "BM_OrdinaDiNuovoWarm", sort_table)


    def filter_half():
        layer = open_layer(comuni)
        request = QgsFeatureRequest().setFilterExpression("POP2011 > 2530")
        request.setFlags(QgsFeatureRequest.NoGeometry)
        n = sum(1 for _ in layer.getFeatures(request))
        return 3000 < n < 5000


    timed("filter POP2011 > 2530 from the file", "BM_FiltraMetaDeiComuniWarm", filter_half)

    # --- classification -----------------------------------------------------------------------


    def quantiles(classes):
        def run():
            layer = open_layer(comuni)
            renderer = QgsGraduatedSymbolRenderer("POP2011")
            renderer.setClassificationMethod(QgsClassificationQuantile())
            renderer.updateClasses(layer, classes)
            layer.setRenderer(renderer)
            return len(renderer.ranges()) == classes and render([layer], True)
        return run


    timed("quantiles 5 classes, table from file, redrawn", "BM_QuantilePopolazione/5", quantiles(5))
    timed("quantiles 32 classes, table from file, redrawn", "BM_QuantilePopolazione/32", quantiles(32))

    # --- project ------------------------------------------------------------------------------
    project_dir = os.path.join(work, "progetto")
    os.makedirs(project_dir)
    project = QgsProject()
    for name in LAYERS13:
        project.addMapLayer(open_layer(copy_layer(name, project_dir), name))
    project_file = os.path.join(project_dir, "default.qgs")
    assert project.write(project_file)


    def open_project():
        p = QgsProject()
        ok = p.read(project_file) and len(p.mapLayers()) == 13
        p.clear()
        return ok


    timed("open a project of the 13 layers", "BM_ApriProgettoDefaultACaldo", open_project)

    # --- join and export ----------------------------------------------------------------------
    source_txt = os.path.join(work, "fonte.csv")
    with open(source_txt, "w", encoding="latin-1", newline="") as f:
        f.write("CODICE,DENOM,ABITANTI,RAPPORTO\r\n")
        for i in range(ROWS):
            f.write(f'{1000 + i},"Comune {i}",{50 + (i * 131) % 90000},"{i % 100},{i % 97}"\r\n')
    source_dbf = os.path.join(work, "fonte.dbf")
    csv_layer = QgsVectorLayer(source_txt, "fonte", "ogr")
    assert QgsVectorFileWriter.writeAsVectorFormatV3(
        csv_layer, source_dbf, QgsCoordinateTransformContext(), dbf_options())[0] \
        == QgsVectorFileWriter.NoError


    def join(source):
        def run():
            layer = open_layer(comuni)
            fonte = QgsVectorLayer(source, "fonte", "ogr")
            info = QgsVectorLayerJoinInfo()
            info.setJoinLayer(fonte)
            info.setJoinFieldName("CODICE")
            info.setTargetFieldName("PRO_COM")
            info.setUsingMemoryCache(True)
            layer.addJoin(info)
            # The joined table only, as ours rewrites the layer's .dbf and leaves its shapes.
            out = os.path.join(work, "unito.dbf")
            if os.path.exists(out):
                os.remove(out)
            options = QgsVectorFileWriter.SaveVectorOptions()
            options.driverName = "DBF file"
            err = QgsVectorFileWriter.writeAsVectorFormatV3(
                layer, out, QgsCoordinateTransformContext(), options)
            return err[0] == QgsVectorFileWriter.NoError
        return run


    timed("join a dBase source and write the table", "BM_CollegaFonteDbase", join(source_dbf))
    timed("join a text source and write the table", "BM_CollegaFonteTesto", join(source_txt))


    def export_dbf():
        layer = open_layer(comuni)
        out = os.path.join(work, "esporta.dbf")
        if os.path.exists(out):
            os.remove(out)
        options = QgsVectorFileWriter.SaveVectorOptions()
        options.driverName = "DBF file"
        err = QgsVectorFileWriter.writeAsVectorFormatV3(layer, out, QgsCoordinateTransformContext(),
                                                        options)
        return err[0] == QgsVectorFileWriter.NoError


    timed("export the table as dBase", "BM_EsportaDbf", export_dbf)

    # --- printing -----------------------------------------------------------------------------
    print_layers = []
    for name in ("fiumi", "regioni", "comuni"):
        layer = open_layer(copy_layer(name, project_dir), name)
        project.addMapLayer(layer)
        print_layers.append(layer)


    def pdf_page():
        out = os.path.join(work, "mappa.pdf")
        return map_page(project, print_layers, out) and written_pdf(out)


    timed("map page written as PDF, map drawn", "BM_StampaMappaPdfACaldo", pdf_page)


    def report_first_page():
        layer = open_layer(comuni)
        project.addMapLayer(layer)
        layout = QgsLayout(project)
        layout.initializeDefaults()
        table = QgsLayoutItemAttributeTable.create(layout)
        table.setVectorLayer(layer)
        table.setMaximumNumberOfFeatures(ROWS)
        table.setResizeMode(QgsLayoutMultiFrame.RepeatUntilFinished)
        layout.addMultiFrame(table)
        frame = QgsLayoutFrame(layout, table)
        frame.attemptResize(QgsLayoutSize(190, 270, QgsUnitTypes.LayoutMillimeters))
        table.addFrame(frame)
        table.refreshAttributes()
        image = QgsLayoutExporter(layout).renderPageToImage(0, QSize(827, 1169))
        project.removeMapLayer(layer.id())
        return not image.isNull()


    # QGIS lays out every page of the table before the first is shown: one repetition is enough.
    timed("report of the table, first page shown", "BM_ReportPrimaPagina", report_first_page, 1)


if not FIRST_ONLY:
    warm()

# --- fresh processes: QGIS beside ours -------------------------------------------------------
# (what the child does, the line's label, our benchmark, our program, whether 3x is wanted)
FIRST = [("tabella", "table opened and drawn", "BM_PrimaAzioneApriTabella", "bench_firstaction",
          True),
         ("filtro", "filter POP2011 > 2530 in the open table", "BM_PrimaAzioneFiltro",
          "bench_firstaction", True),
         ("esporta", "export of the table as dBase", "BM_PrimaAzioneEsporta", "bench_firstaction",
          True),
         ("fine-dbase", "join of a dBase source, table shown", "BM_PrimaAzioneFineDbase",
          "bench_firstaction", True),
         ("fine-testo", "join of a text source, table shown", "BM_PrimaAzioneFineTesto",
          "bench_firstaction", True),
         ("progetto", "project of 13 layers opened, map drawn", "BM_ApriProgettoPrimaVolta",
          "bench_project", False),
         ("mappa-pdf", "map page to PDF, its map drawn inside", "BM_StampaMappaPdf",
          "bench_printmap", False)]

# Sources carrying every municipality's code, as ours, so that every row is joined.
first_sources = os.path.join(work, "prime")
os.makedirs(first_sources)
codes = [f["PRO_COM"] for f in open_layer(comuni).getFeatures()]
# OGR reads a text table by its .csv name.
with open(os.path.join(first_sources, "fonte.csv"), "w", encoding="latin-1", newline="") as f:
    f.write("CODICE,DENOM,ABITANTI,RAPPORTO\r\n")
    for i, code in enumerate(codes):
        f.write(f'{code},"Comune {i}",{50 + (i * 131) % 90000},"{i % 100},{i % 97}"\r\n')
assert QgsVectorFileWriter.writeAsVectorFormatV3(
    QgsVectorLayer(os.path.join(first_sources, "fonte.csv"), "fonte", "ogr"),
    os.path.join(first_sources, "fonte.dbf"), QgsCoordinateTransformContext(),
    dbf_options())[0] == QgsVectorFileWriter.NoError
# The project of the 13 layers a fresh QGIS opens, beside its layers' files.
first_project_dir = os.path.join(first_sources, "progetto")
os.makedirs(first_project_dir)
fresh_project = QgsProject()
for name in LAYERS13:
    fresh_project.addMapLayer(open_layer(copy_layer(name, first_project_dir), name))
assert fresh_project.write(os.path.join(first_project_dir, "default.qgs"))


def qgis_first(what):
    walls, cpus = [], []
    for _ in range(REPS):
        r = subprocess.run([sys.executable, os.path.abspath(__file__), "--prima-azione", what,
                            first_sources], capture_output=True, text=True, timeout=600)
        last = r.stdout.strip().splitlines()[-1].split() if r.stdout.strip() else []
        assert r.returncode == 0 and last[:1] == ["ok"], (what, r.stdout[-800:], r.stderr[-800:])
        walls.append(float(last[1]))
        cpus.append(float(last[2]))
    return statistics.median(walls), statistics.median(cpus)


def ours_fresh(binary, names):
    """The medians of our benchmarks `names` of `binary`, run now: name -> (wall, CPU, note) or
    why there is none."""
    out = os.path.join(work, os.path.basename(binary) + ".json")
    pattern = "^(" + "|".join(names) + ")(/|$)"
    subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_out=" + out,
                    "--benchmark_out_format=json"], capture_output=True, timeout=3600)
    if not os.path.exists(out):
        return {name: f"{os.path.basename(binary)} did not run" for name in names}
    with open(out, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    figures = {}
    for run in runs:
        name = run.get("run_name", run["name"]).split("/")[0]
        # A benchmark of several repetitions gives its median; one of a single run, that run.
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        message = run.get("error_message", "")
        over = re.match(r"median ([\d.]+) ms on the clock, over the bound of ([\d.]+) ms "
                        r"\(CPU ([\d.]+) ms\)", message)
        if over:
            figures[name] = (float(over[1]), float(over[3]), f"over its bound of {float(over[2]):g} ms")
        elif run.get("error_occurred"):
            figures[name] = message or "failed"
        else:
            assert run.get("time_unit", "ms") == "ms", run
            figures[name] = (run["real_time"], run.get("cpu_ms", float("nan")), "")
    return figures


ours = {}
if OURS:
    folder = os.path.dirname(os.path.abspath(OURS))
    for binary in dict.fromkeys(b for _, _, _, b, _ in FIRST):
        path = OURS if binary == os.path.basename(OURS) else os.path.join(folder, binary)
        ours.update(ours_fresh(path, [n for _, _, n, b, _ in FIRST if b == binary]))
print(f"\n{'fresh process':42s} {'ours ms (CPU)':>18s} {'QGIS ms (CPU)':>18s}"
      f" {'QGIS/ours':>9s}", flush=True)
below = []
for what, label, name, binary, wants3x in FIRST:
    q_wall, q_cpu = qgis_first(what)
    mine = ours.get(name)
    if isinstance(mine, tuple):
        ratio = q_wall / mine[0]
        verdict = ("OK" if ratio >= 3 else "UNDER 3x") if wants3x else "(ours bound by its own)"
        if wants3x and ratio < 3:
            below.append(name)
        print(f"{label:42s} {mine[0]:8.1f} ({mine[1]:6.1f}) {q_wall:8.1f} ({q_cpu:6.1f}) "
              f"{ratio:8.1f}x {verdict}   ({name}{', ' + mine[2] if mine[2] else ''})",
              flush=True)
    else:
        if mine is not None and wants3x:
            below.append(name)
        print(f"{label:42s} {str(mine or '-'):>18s} {q_wall:8.1f} ({q_cpu:6.1f})"
              f"           ({name})", flush=True)

shutil.rmtree(work, ignore_errors=True)
sys.stdout.flush()
# QGIS may crash on its way out with layers and windows still alive: the verdict is the exit code.
os._exit(1 if below else 0)
