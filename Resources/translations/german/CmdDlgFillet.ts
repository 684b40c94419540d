<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgFillet</name>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Adapter</source>
        <translation>Adapter</translation>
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
        <source>Approximation</source>
        <translation>Näherung</translation>
    </message>
    <message>
        <source>Chordal</source>
        <translation>Sehnenlänge</translation>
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
        <source>Continuity 2</source>
        <translation>Stetigkeit 2</translation>
    </message>
    <message>
        <source>Couple</source>
        <translation>Koppeln</translation>
    </message>
    <message>
        <source>Create Fillet Curve 1</source>
        <translation>Verrundungskurve 1 erzeugen</translation>
    </message>
    <message>
        <source>Create Fillet Curve 2</source>
        <translation>Verrundungskurve 2 erzeugen</translation>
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
        <source>Disassemble</source>
        <translation>Zerlegen</translation>
    </message>
    <message>
        <source>Face B</source>
        <translation>Fläche A</translation>
    </message>
    <message>
        <source>Face E</source>
        <translation>Fläche E</translation>
    </message>
    <message>
        <source>Factor</source>
        <translation>Faktor</translation>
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
        <source>Individual Lengths</source>
        <translation>Einzelne Längen</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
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
        <source>Length 1</source>
        <translation>Länge 1</translation>
    </message>
    <message>
        <source>Length 2</source>
        <translation>Länge 2</translation>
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
        <source>Order</source>
        <translation>Ordnung</translation>
    </message>
    <message>
        <source>Overcrowning</source>
        <translation>Überbombieren</translation>
    </message>
    <message>
        <source>Parametrization</source>
        <translation>Parametrisierung</translation>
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
        <source>Surface 1</source>
        <translation>Fläche 1</translation>
    </message>
    <message>
        <source>Surface 2</source>
        <translation>Fläche 2</translation>
    </message>
    <message>
        <source>Surface 3</source>
        <translation>Fläche 3</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>Trim Surface 1</source>
        <translation>Fläche 1 trimmen</translation>
    </message>
    <message>
        <source>Trim Surface 2</source>
        <translation>Fläche 2 trimmen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variabel</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
</TS>
