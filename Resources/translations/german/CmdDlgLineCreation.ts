<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgLineCreation</name>
    <message>
        <source>1st Point</source>
        <translation>1. Punkt</translation>
    </message>
    <message>
        <source>2nd Point</source>
        <translation>2. Punkt</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
</context>
</TS>
