<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgEdgeFillet</name>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>All Edges</source>
        <translation>Alle Kanten</translation>
    </message>
    <message>
        <source>Approx</source>
        <translation>Approx</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>Both G0</source>
        <translation>Beide G0</translation>
    </message>
    <message>
        <source>Both G1</source>
        <translation>Beide G1</translation>
    </message>
    <message>
        <source>Chordal</source>
        <translation>Sehne</translation>
    </message>
    <message>
        <source>Chordal Radius</source>
        <translation>Sehnenradius</translation>
    </message>
    <message>
        <source>Continuity</source>
        <translation>Stetigkeit</translation>
    </message>
    <message>
        <source>Couple</source>
        <translation>Koppeln</translation>
    </message>
    <message>
        <source>Curve 1</source>
        <translation>Kurve 1</translation>
    </message>
    <message>
        <source>Curve 2</source>
        <translation>Kurve 2</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exakt</translation>
    </message>
    <message>
        <source>Fillet</source>
        <translation>Verrundung</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Invert 1</source>
        <translation>Umkehren 1</translation>
    </message>
    <message>
        <source>Invert 2</source>
        <translation>Umkehren 2</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Length Constant</source>
        <translation>Länge konstant</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Radius Constant</source>
        <translation>Radius konstant</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Smart</source>
        <translation>Smart</translation>
    </message>
    <message>
        <source>Spine</source>
        <translation>Leitkurve</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Surface 1</source>
        <translation>Fläche 1</translation>
    </message>
    <message>
        <source>Surface 2</source>
        <translation>Fläche 2</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>Trim Support</source>
        <translation>Träger trimmen</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
</TS>
