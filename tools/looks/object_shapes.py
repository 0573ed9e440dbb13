#!/usr/bin/env python3
"""Writes assets/Templates/Looks/ObjectShapes.json: each object type's silhouette as parts.

Parts are written here in metres inside the object's box (its cells less a margin: 0.279 m
a column or row, 0.45 m a floor) and stored as shares of that box, so a part keeps its place
when the cell size changes. Run it after changing a shape; the spawner test checks that every
part stays inside its cells.
"""
import json
import os
import sys

CELL, FLOOR = 0.31 * 0.9, 0.5 * 0.9
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def part(mesh, size, at, color="", turn=(0, 0, 0)):
    return {"mesh": mesh, "size": size, "at": at, "color": color, "turn": list(turn)}


def box(sx, sy, sz, x=0, y=None, z=0, color="", turn=(0, 0, 0), mesh="Box"):
    return part(mesh, [sx, sy, sz], [x, sy / 2 if y is None else y, z], color, turn)


def rbox(*a, **k):
    return box(*a, mesh="RoundedBox", **k)


def cyl(d, h, x=0, y=None, z=0, color="", turn=(0, 0, 0), mesh="Cylinder"):
    return part(mesh, [d, h, d], [x, h / 2 if y is None else y, z], color, turn)


def cap(d, h, **k):
    return cyl(d, h, mesh="Capsule", **k)


def lying_x(mesh, length, d, x=0, y=None, z=0, color="", turn=(0, 0, 0)):
    """A cylinder or capsule along x: its axis (y) turned down onto x."""
    return part(mesh, [d, length, d], [x, d / 2 if y is None else y, z], color, (turn[0], turn[1], turn[2] + 90))


def lying_z(mesh, length, d, x=0, y=None, z=0, color=""):
    """A cylinder or capsule along z: its axis turned towards the back."""
    return part(mesh, [d, length, d], [x, d / 2 if y is None else y, z], color, (90, 0, 0))


def sph(sx, sy, sz, x=0, y=None, z=0, color="", turn=(0, 0, 0)):
    return part("Sphere", [sx, sy, sz], [x, sy / 2 if y is None else y, z], color, turn)


A = "accent"
LEAF, STEM, WHITE, BLACK, SILVER, GOLD = "#4F8A2B", "#6B4226", "#F8F9FA", "#1B1B1B", "#C0C0C0", "#FFD700"
CARDBOARD = "#D9B382"

SHAPES = {
    # ---- fruit and vegetables
    "Apple": [sph(.25, .24, .25), cyl(.02, .06, y=.26, color=STEM), sph(.09, .02, .05, x=.04, y=.27, color=A)],
    "Orange": [sph(.25, .25, .25), sph(.04, .02, .04, y=.25, color="#2D6A4F")],
    "Tomato": [sph(.26, .2, .26), cyl(.1, .015, y=.2, color=A), cyl(.015, .04, y=.22, color=A)],
    "Lemon": [sph(.22, .17, .17), sph(.05, .05, .05, x=-.105, y=.085), sph(.05, .05, .05, x=.105, y=.085)],
    "Banana": [lying_x("Capsule", .2, .07, x=-.16, y=.09, z=-.04, turn=(0, 0, -28)),
               lying_x("Capsule", .18, .07, x=0, y=.045, z=-.04),
               lying_x("Capsule", .2, .07, x=.16, y=.09, z=-.04, turn=(0, 0, 28)),
               lying_x("Capsule", .2, .07, x=-.16, y=.09, z=.05, turn=(0, 0, -28)),
               lying_x("Capsule", .18, .07, x=0, y=.045, z=.05),
               lying_x("Capsule", .2, .07, x=.16, y=.09, z=.05, turn=(0, 0, 28)),
               sph(.04, .04, .12, x=-.245, y=.15, color=A)],
    "Carrots": [lying_z("Capsule", .42, .07, x=-.075, z=-.03), lying_z("Capsule", .46, .08, x=0, z=-.01),
                lying_z("Capsule", .42, .07, x=.075, z=-.03),
                lying_z("Capsule", .22, .04, x=-.075, y=.035, z=-.16), lying_z("Capsule", .22, .045, x=.0, y=.04, z=-.16),
                sph(.1, .06, .1, x=-.05, y=.06, z=.22, color=A), sph(.1, .07, .1, x=.05, y=.06, z=.22, color=A)],
    "Watermelon": [sph(.54, .46, .54), sph(.56 * .9, .1, .56 * .9, y=.23, color="#2B5E33"),
                   box(.18, .18, .02, y=.2, z=-.265, color=A)],
    "Cabbage": [sph(.5, .42, .5), sph(.54, .2, .54, y=.12, color=A), sph(.3, .1, .3, y=.4, color=A)],
    # ---- dairy
    "Yogurt": [cyl(.22, .2), cyl(.24, .02, y=.21, color=A), cyl(.225, .06, y=.1, color="#FFFFFF")],
    "Pudding": [cyl(.26, .02, color=WHITE), cyl(.21, .16, y=.1), cyl(.17, .03, y=.195, color=A)],
    "Egg": [sph(.18, .25, .18)],
    "MilkCarton": [box(.24, .58, .24), box(.245, .2, .245, y=.32, color=A),
                   box(.165, .165, .24, y=.58, turn=(0, 90, 45)), box(.24, .05, .02, y=.7)],
    "CheeseBlock": [box(.5, .2, .24), sph(.05, .05, .01, x=-.12, y=.1, z=-.12, color="#D8B43E"),
                    sph(.07, .07, .01, x=.08, y=.12, z=-.12, color="#D8B43E"), sph(.04, .04, .01, x=.18, y=.06, z=-.12, color="#D8B43E")],
    "ButterPack": [box(.5, .12, .22), box(.2, .125, .225, color=A)],
    # ---- drinks
    "SodaCan": [cyl(.2, .32), cyl(.18, .02, y=.33, color=A), cyl(.205, .1, y=.16, color=WHITE)],
    "JuiceBox": [box(.2, .48, .15), box(.205, .18, .155, y=.24, color=A), cyl(.015, .12, x=.05, y=.54, color=WHITE)],
    "WaterBottle": [cyl(.2, .9), cyl(.1, .12, y=.96), cyl(.11, .06, y=1.05, color=A), cyl(.205, .25, y=.5, color=WHITE)],
    "SodaBottle": [cyl(.2, .9), cyl(.1, .12, y=.96), cyl(.11, .06, y=1.05, color=A), cyl(.205, .25, y=.5, color=A)],
    "JuiceJug": [rbox(.34, .6, .24, x=-.06), box(.06, .34, .06, x=.19, y=.32, color=A), cyl(.1, .06, x=-.06, y=.63, color=A)],
    # ---- snacks and bakery
    "ChipsTube": [cyl(.22, .7), cyl(.23, .04, y=.72, color=A), cyl(.225, .26, y=.35, color=A)],
    "Cupcake": [cyl(.2, .13, color=A), sph(.25, .15, .25, y=.17), sph(.06, .06, .06, y=.26, color="#D62828")],
    "CookieBox": [rbox(.26, .18, .5), cyl(.11, .025, y=.195, z=-.13, color=A), cyl(.11, .025, y=.195, z=.0, color=A),
                  cyl(.11, .025, y=.195, z=.13, color=A)],
    "Baguette": [lying_x("Capsule", .8, .15), box(.03, .02, .1, x=-.2, y=.15, color=A, turn=(0, 35, 0)),
                 box(.03, .02, .1, x=0, y=.15, color=A, turn=(0, 35, 0)), box(.03, .02, .1, x=.2, y=.15, color=A, turn=(0, 35, 0))],
    "Sausage": [lying_x("Capsule", .48, .09, z=-.055), lying_x("Capsule", .48, .09, z=.055)],
    "Pizza": [box(.54, .05, .54, color=CARDBOARD), box(.54, .04, .02, y=.07, z=-.26, color=CARDBOARD),
              cyl(.48, .03, y=.065), cyl(.42, .012, y=.083, color="#E9C46A"),
              cyl(.07, .012, x=-.1, y=.092, z=-.08, color=A), cyl(.07, .012, x=.1, y=.092, z=-.05, color=A),
              cyl(.07, .012, x=0, y=.092, z=.11, color=A), cyl(.07, .012, x=-.12, y=.092, z=.1, color=A),
              cyl(.07, .012, x=.13, y=.092, z=.12, color=A)],
    "Cake": [cyl(.5, .22), cyl(.5, .03, y=.235, color=A), sph(.06, .06, .06, y=.28, color="#D62828"),
             sph(.05, .05, .05, x=.15, y=.275, color="#D62828"), sph(.05, .05, .05, x=-.15, y=.275, color="#D62828")],
    "IceCreamCup": [cyl(.2, .14), sph(.22, .17, .22, y=.17, color=A), sph(.05, .05, .05, y=.26, color="#D62828")],
    "CerealBox": [box(.24, 1.0, .12), box(.18, .4, .01, y=.55, z=-.065, color=A), sph(.1, .1, .005, y=.3, z=-.063, color=WHITE)],
    "HoneyJar": [cyl(.22, .2), cyl(.2, .05, y=.225, color=A), cyl(.225, .02, y=.1, color=STEM)],
    "PastaPack": [box(.5, .12, .2), box(.3, .125, .205, color=A)],
    "RiceBag": [rbox(.26, .6, .5), cyl(.1, .08, y=.64, color=A), box(.265, .14, .3, y=.3, color=A)],
    "BeanCan": [cyl(.22, .28), cyl(.225, .12, y=.14, color=A), cyl(.2, .02, y=.29, color=SILVER)],
    "CrackerBox": [box(.5, .16, .4), box(.3, .1, .01, y=.08, z=-.205, color=A)],
    # ---- essentials
    "KetchupBottle": [rbox(.2, .5, .16), cyl(.1, .12, y=.56, color=A), box(.16, .16, .01, y=.26, z=-.085, color=WHITE)],
    "OliveOil": [cyl(.18, .8), cyl(.07, .22, y=.91), cyl(.08, .06, y=1.05, color=A), cyl(.185, .22, y=.4, color=A)],
    "ToiletPaper": [cyl(.26, .26), cyl(.08, .262, color="#9E9E9E")],
    "TowelRoll": [lying_x("Cylinder", .5, .24, z=-.12), lying_x("Cylinder", .5, .24, z=.13, color=A)],
    # ---- make-up
    "Lipstick": [cyl(.12, .18, color=A), cyl(.1, .04, y=.2, color="#B08D57"), cap(.085, .16, y=.27)],
    "LipGloss": [cyl(.1, .4), cyl(.11, .3, y=.55, color=A)],
    "NailPolish": [rbox(.16, .14, .16), cyl(.07, .16, y=.22, color=A)],
    "Mascara": [cyl(.09, .45), cyl(.095, .22, y=.56, color=A)],
    "EyeshadowKit": [rbox(.5, .06, .4), cyl(.1, .015, x=-.15, y=.065, z=-.08, color=A), cyl(.1, .015, x=0, y=.065, z=-.08, color="#7B2CBF"),
                     cyl(.1, .015, x=.15, y=.065, z=-.08, color="#C77DFF"), cyl(.1, .015, x=-.15, y=.065, z=.08, color="#5A189A"),
                     cyl(.1, .015, x=0, y=.065, z=.08, color=A), cyl(.1, .015, x=.15, y=.065, z=.08, color="#3C096C")],
    "Palette": [rbox(.5, .05, .24), cyl(.09, .015, x=-.16, y=.055, color=A), cyl(.09, .015, x=-.05, y=.055, color="#B5838D"),
                cyl(.09, .015, x=.06, y=.055, color="#FFB4A2"), cyl(.09, .015, x=.17, y=.055, color="#6D6875")],
    "Compact": [cyl(.24, .05), cyl(.24, .02, y=.06, color=A), cyl(.16, .005, y=.072, color="#E5E5E5")],
    "Perfume": [rbox(.22, .26, .14), cyl(.06, .06, y=.29, color=GOLD), cyl(.09, .08, y=.36, color=A)],
    "CreamJar": [cyl(.24, .12), cyl(.25, .05, y=.145, color=A)],
    # ---- bathroom
    "Toothbrush": [lying_x("Capsule", .42, .04, x=-.04, y=.03), box(.1, .04, .05, x=.2, y=.04),
                   box(.09, .05, .045, x=.2, y=.085, color=A)],
    "Toothpaste": [rbox(.66, .08, .16, x=-.05), lying_x("Cylinder", .1, .08, x=.33, y=.045, color=A)],
    "Mouthwash": [rbox(.2, .55, .16), cyl(.11, .1, y=.6, color=A), box(.16, .2, .01, y=.3, z=-.085, color=WHITE)],
    "Shampoo": [cyl(.2, .55), cyl(.12, .08, y=.59, color=A), cyl(.205, .2, y=.28, color=A)],
    "Soap": [rbox(.24, .09, .17)],
    "Sponge": [rbox(.24, .09, .17), box(.24, .04, .17, y=.11, color=A)],
    "HandTowel": [rbox(.26, .12, .5), box(.265, .125, .06, z=-.15, color=A), box(.265, .125, .06, z=.15, color=A)],
    "Lotion": [cyl(.22, .8), cyl(.06, .12, y=.86, color=A), box(.1, .04, .04, x=.05, y=.93, color=A), cyl(.225, .3, y=.4, color=WHITE)],
    # ---- closet
    "ShirtHanger": [box(.25, .3, .05, y=.17), box(.1, .06, .06, y=.3, color=A), cyl(.015, .1, y=.38, color=SILVER)],
    "DressHanger": [cap(.16, .34, y=.17, turn=(0, 0, 0)), box(.26, .12, .06, y=.07), cyl(.015, .1, y=.38, color=SILVER),
                    sph(.06, .03, .06, y=.3, color=A)],
    "JacketHanger": [box(.26, .32, .07, y=.18), box(.03, .3, .075, y=.18, color=A), cyl(.015, .1, y=.38, color=SILVER)],
    "Sneakers": [box(.5, .05, .22, color=WHITE), rbox(.38, .14, .2, x=-.05, y=.11), rbox(.16, .08, .18, x=.15, y=.08, color=A)],
    "Sweater": [rbox(.5, .12, .44), box(.2, .125, .06, z=.19, color=A), box(.1, .125, .44, x=-.2, color=A), box(.1, .125, .44, x=.2, color=A)],
    "Cap": [sph(.24, .2, .24, y=.1), box(.2, .02, .1, y=.01, z=-.085, color=A), sph(.04, .03, .04, y=.2, color=A)],
    "Sunglasses": [lying_z("Cylinder", .02, .17, x=-.12, y=.1), lying_z("Cylinder", .02, .17, x=.12, y=.1),
                   box(.5, .03, .02, y=.18, color=A), box(.02, .02, .24, x=-.24, y=.17, color=A), box(.02, .02, .24, x=.24, y=.17, color=A)],
    "ReadingGlasses": [lying_z("Cylinder", .02, .11, x=-.065, y=.07), lying_z("Cylinder", .02, .11, x=.065, y=.07),
                       box(.25, .015, .015, y=.12, color=A), box(.015, .015, .24, x=-.12, y=.11, color=A),
                       box(.015, .015, .24, x=.12, y=.11, color=A)],
    # ---- laundry
    "Detergent": [box(.24, .8, .2), cyl(.12, .08, y=.84, color=A), box(.05, .2, .08, x=-.09, y=.6, color=A), box(.18, .25, .01, y=.35, z=-.105, color=A)],
    "Softener": [rbox(.24, .5, .2), cyl(.1, .08, y=.54, color=A), box(.18, .2, .01, y=.25, z=-.105, color=WHITE)],
    "TowelStack": [rbox(.5, .07, .44), rbox(.5, .07, .44, y=.11, color=A), rbox(.5, .07, .44, y=.185)],
    "Socks": [lying_x("Capsule", .24, .1, z=-.06), lying_x("Capsule", .24, .1, z=.06, y=.06),
              lying_x("Cylinder", .05, .105, x=-.1, z=-.06, color=A), lying_x("Cylinder", .05, .105, x=-.1, y=.06, z=.06, color=A)],
    "LaundryPods": [rbox(.5, .24, .24), box(.505, .05, .245, y=.24, color=A), box(.2, .1, .01, y=.12, z=-.125, color=WHITE)],
    "DryerSheets": [box(.26, .2, .5), box(.1, .08, .3, y=.23, color=A)],
    # ---- pets
    "PetFoodCan": [cyl(.24, .14), cyl(.245, .06, y=.07, color=A), cyl(.22, .01, y=.145, color=SILVER)],
    "BoneToy": [lying_x("Capsule", .34, .07, y=.05), sph(.08, .08, .08, x=-.19, y=.04, z=-.035), sph(.08, .08, .08, x=-.19, y=.04, z=.035),
                sph(.08, .08, .08, x=.19, y=.04, z=-.035), sph(.08, .08, .08, x=.19, y=.04, z=.035)],
    "KibbleBag": [box(.24, .55, .18), box(.245, .06, .185, y=.58, color=A), sph(.12, .12, .01, y=.3, z=-.092, color=A)],
    "YarnBall": [sph(.24, .24, .24), cyl(.245, .02, y=.12, turn=(30, 0, 0), color="#FFB3D1"),
                 cyl(.245, .02, y=.12, turn=(-30, 0, 0), color="#FFB3D1")],
    # ---- toys
    "ToyBlock": [box(.24, .24, .24), box(.14, .14, .01, y=.12, z=-.123, color=A)],
    "ToyBall": [sph(.52, .5, .52), cyl(.525, .08, y=.25, color=A)],
    "ToyCar": [rbox(.46, .12, .22, y=.1), rbox(.24, .1, .18, x=-.03, y=.2, color=A),
               lying_z("Cylinder", .04, .1, x=-.15, y=.05, z=-.1, color=BLACK), lying_z("Cylinder", .04, .1, x=.15, y=.05, z=-.1, color=BLACK),
               lying_z("Cylinder", .04, .1, x=-.15, y=.05, z=.1, color=BLACK), lying_z("Cylinder", .04, .1, x=.15, y=.05, z=.1, color=BLACK)],
    "Teddy": [sph(.22, .28, .18), sph(.18, .18, .16, y=.36), sph(.07, .07, .05, x=-.07, y=.44), sph(.07, .07, .05, x=.07, y=.44),
              sph(.07, .05, .04, y=.34, z=-.075, color=A)],
    "PuzzleBox": [box(.5, .12, .5), box(.18, .02, .18, x=-.1, y=.13, z=-.1, color=A), box(.18, .02, .18, x=.1, y=.13, z=.1, color="#FFD166")],
    # ---- tools
    "Hammer": [lying_x("Capsule", .64, .05, x=-.08, y=.04, color=A), box(.1, .09, .24, x=.31, y=.05)],
    "Screwdriver": [lying_x("Capsule", .2, .08, x=-.14), lying_x("Cylinder", .3, .025, x=.1, y=.04, color=A)],
    "Wrench": [lying_x("Capsule", .42, .05, y=.03), lying_z("Cylinder", .05, .12, x=.2, y=.06, color=A),
               lying_z("Cylinder", .05, .1, x=-.21, y=.05, color=A)],
    "Nuts": [cyl(.1, .06, x=-.06, z=-.05), cyl(.1, .06, x=.06, z=-.04), cyl(.1, .06, x=0, y=.09, z=.04),
             cyl(.04, .062, x=-.06, z=-.05, color=A), cyl(.04, .062, x=.06, z=-.04, color=A), cyl(.04, .062, y=.09, z=.04, color=A)],
    "TapeRoll": [lying_z("Cylinder", .1, .24, y=.12), lying_z("Cylinder", .102, .12, y=.12, color=A)],
    "Drill": [rbox(.34, .16, .14, x=-.05, y=.3), rbox(.1, .26, .12, x=-.1, y=.13, color=A),
              lying_x("Cylinder", .16, .03, x=.2, y=.3, color=SILVER), rbox(.2, .06, .2, x=-.1, y=.03, color=A)],
    "Sunscreen": [rbox(.2, .5, .14), cyl(.12, .1, y=.55, color=A), sph(.12, .12, .01, y=.3, z=-.075, color=A)],
    "FlipFlops": [rbox(.5, .03, .11, z=-.065), rbox(.5, .03, .11, z=.065), box(.12, .04, .1, x=-.1, y=.05, z=-.065, color=A),
                  box(.12, .04, .1, x=-.1, y=.05, z=.065, color=A)],
    "BeachBall": [sph(.52, .5, .52), sph(.53, .5, .14, y=.25, color=A), sph(.14, .5, .53, y=.25, color="#3A86FF")],
    "SunHat": [cyl(.54, .02), sph(.3, .2, .3, y=.1), cyl(.31, .04, y=.05, color=A)],
    "Lemonade": [cyl(.22, .95), cyl(.225, .3, y=.5, color=A), sph(.08, .08, .02, y=.5, z=-.115, color="#FFD60A"),
                 cyl(.02, .2, x=.05, y=1.05, color="#E63946")],
    "IcePop": [rbox(.14, .26, .07, y=.17), box(.03, .08, .02, y=.04, color=CARDBOARD), box(.145, .06, .075, y=.28, color=A)],
    "Pumpkin": [sph(.5, .38, .5, y=.19), sph(.3, .39, .5, x=-.12, y=.195), sph(.3, .39, .5, x=.12, y=.195),
                cyl(.05, .1, y=.42, color=A)],
    "CandyCorn": [cyl(.2, .08, color="#FFBA08"), cyl(.15, .08, y=.12, color="#FF7B00"), cap(.1, .1, y=.2, color=A)],
    "PotionBottle": [sph(.24, .24, .24, y=.12), cyl(.08, .14, y=.3), cyl(.1, .06, y=.4, color=CARDBOARD),
                     sph(.2, .1, .2, y=.1, color=A)],
    "CandyBag": [rbox(.4, .22, .2), box(.06, .08, .08, x=-.23, y=.11, color=A), box(.06, .08, .08, x=.23, y=.11, color=A)],
    "SkullCake": [sph(.24, .22, .22), sph(.05, .05, .01, x=-.05, y=.12, z=-.11, color=A),
                  sph(.05, .05, .01, x=.05, y=.12, z=-.11, color=A), box(.06, .02, .01, y=.06, z=-.105, color=A)],
    "FrozenPeas": [rbox(.5, .12, .25), sph(.06, .05, .06, x=-.16, y=.125, color=A),
                   sph(.06, .05, .06, x=-.09, y=.125, z=.05, color=A), sph(.06, .05, .06, x=-.08, y=.125, z=-.05, color=A),
                   box(.14, .125, .255, x=.14, color=WHITE)],
    "MakeUpBrush": [lying_x("Capsule", .16, .05, x=-.05, y=.035), lying_x("Cylinder", .04, .055, x=.05, y=.035, color=SILVER),
                    sph(.08, .07, .07, x=.095, y=.04, color=A)],
    "PowderCase": [rbox(.5, .07, .24), cyl(.2, .015, x=-.1, y=.07, color=A), cyl(.16, .03, x=.13, y=.075, color=WHITE)],
    # ---- override file's own
    "PetBowl": [cyl(.5, .12), cyl(.4, .01, y=.125, color=A), sph(.3, .04, .3, y=.12, color="#8B5A2B")],
    "PaintCan": [cyl(.24, .3), cyl(.245, .1, y=.15, color=A), cyl(.2, .01, y=.305, color=SILVER)],
}


def main():
    objects = json.load(open(os.path.join(ROOT, "assets/Templates/Objects.json")))["objects"]
    overrides = json.load(open(os.path.join(ROOT, "assets/Templates/Looks/ObjectLooks.json")))["objects"]
    out, missing = {}, []
    for o in objects:
        name = o["name"]
        if name in overrides:
            continue  # ObjectLooks.json keeps its own, parts added there
        if name not in SHAPES:
            missing.append(name)
            continue
        d = o["ObjectData"]
        out[name] = dict(o["look"], parts=to_shares(SHAPES[name], d["Length"], d["Height"], d["Width"]))
    for name, look in overrides.items():
        if name in SHAPES:
            sizes = next((o["ObjectData"] for o in objects if o["name"] == name), {"Length": 1, "Height": 1, "Width": 1})
            look["parts"] = to_shares(SHAPES[name], sizes["Length"], sizes["Height"], sizes["Width"])
    write(os.path.join(ROOT, "assets/Templates/Looks/ObjectShapes.json"), out)
    write(os.path.join(ROOT, "assets/Templates/Looks/ObjectLooks.json"), overrides)
    if missing:
        print("no shape for:", ", ".join(missing), file=sys.stderr)
        return 1
    return 0


def to_shares(parts, length, height, width):
    bx, by, bz = length * CELL, height * FLOOR, width * CELL
    r = lambda v: round(v, 4)
    out = []
    for p in parts:
        q = {"mesh": p["mesh"], "size": [r(p["size"][0] / bx), r(p["size"][1] / by), r(p["size"][2] / bz)],
             "at": [r(p["at"][0] / bx), r(p["at"][1] / by), r(p["at"][2] / bz)]}
        if p["color"]:
            q["color"] = p["color"]
        if any(p["turn"]):
            q["turn"] = p["turn"]
        out.append(q)
    return out


def write(path, objects):
    lines = ["{", '  "objects": {']
    items = list(objects.items())
    for i, (name, look) in enumerate(items):
        head = {k: v for k, v in look.items() if k != "parts"}
        body = ",\n".join("        " + json.dumps(p) for p in look.get("parts", []))
        text = json.dumps(head)[1:-1]
        lines.append(f'    "{name}": {{{text}, "parts": [\n{body}\n    ]}}' + ("," if i + 1 < len(items) else ""))
    lines += ["  }", "}", ""]
    open(path, "w").write("\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
