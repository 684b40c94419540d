<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgBlend</name>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Align 1</source>
        <translation>Ausrichten 1</translation>
    </message>
    <message>
        <source>Align 2</source>
        <translation>Ausrichten 2</translation>
    </message>
    <message>
        <source>Approximation</source>
        <translation>Näherung</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>Boundary B</source>
        <translation>Rand A</translation>
    </message>
    <message>
        <source>Boundary E</source>
        <translation>Rand E</translation>
    </message>
    <message>
        <source>Continuity</source>
        <translation>Stetigkeit</translation>
    </message>
    <message>
        <source>Continuity on Edge 1</source>
        <translation>Stetigkeit an Kante 1</translation>
    </message>
    <message>
        <source>Dist</source>
        <translation>Abst</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Kante</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exakt</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Increase Order</source>
        <translation>Ordnung erhöhen</translation>
    </message>
    <message>
        <source>Individual Continuities</source>
        <translation>Einzelne Stetigkeiten</translation>
    </message>
    <message>
        <source>Individual Lengths</source>
        <translation>Einzelne Längen</translation>
    </message>
    <message>
        <source>Input 1</source>
        <translation>Eingabe 1</translation>
    </message>
    <message>
        <source>Input 2</source>
        <translation>Eingabe 2</translation>
    </message>
    <message>
        <source>Inside</source>
        <translation>Innen</translation>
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
        <source>Invert Edge</source>
        <translation>Kante umkehren</translation>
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
        <source>Result</source>
        <translation>Ergebnis</translation>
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
        <source>Tension</source>
        <translation>Spannung</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>Trim Support 1</source>
        <translation>Stützfläche 1 trimmen</translation>
    </message>
    <message>
        <source>Trim Support 2</source>
        <translation>Stützfläche 2 trimmen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Variable Curvatures and Alignments</source>
        <translation>Variable Krümmungen und Ausrichtungen</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
</TS>
